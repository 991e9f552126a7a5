#include "work/WorkerHeap.h"

#include <malloc.h>

void PrepareHeapForWorkers()
{
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}
