#include "work/WorkerHeap.h"

#include <malloc.h>
#include <sys/resource.h>

void PrepareHeapForWorkers()
{
    // Where the process's address space is limited (ulimit -v, a cluster job's limit), the
    // arenas' room would count against the limit, so that a process that fits in it as it is
    // would not: the allocator is left as it is.
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return;
    mallopt(M_TOP_PAD, 64 << 20);
}
