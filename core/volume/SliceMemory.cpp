#include "volume/SliceMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace {
// Fresh pages are costly to fault in one by one (on virtual machines above all); asking
// the kernel for a whole slice's pages at once makes a load markedly faster. Kernels
// without MADV_POPULATE_WRITE refuse it harmlessly and the pages come on first touch.
void PrefaultPages(void* block, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}
}  // namespace

float* AllocateSlice(int64_t values, bool mapNow)
{
    float* slice = static_cast<float*>(std::calloc(static_cast<size_t>(values > 0 ? values : 1), sizeof(float)));
    if (slice != nullptr && mapNow)
        MapSlicePages(slice, values);
    return slice;
}

void MapSlicePages(float* slice, int64_t values)
{
    PrefaultPages(slice, static_cast<size_t>(values > 0 ? values : 1) * sizeof(float));
}

void FreeSlice(float* slice)
{
    std::free(slice);
}
