#include "volume/SliceMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>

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

float* AllocateSlices(int64_t count, int64_t values, size_t& bytes)
{
    const size_t kHugePage = size_t{2} << 20;
    bytes = 0;
    if (count <= 0 || values <= 0 ||
        static_cast<uint64_t>(count) >
            std::numeric_limits<size_t>::max() / sizeof(float) / static_cast<uint64_t>(values))
        return nullptr;
    const size_t wanted = static_cast<size_t>(count) * static_cast<size_t>(values) * sizeof(float);
    if (wanted > std::numeric_limits<size_t>::max() - 2 * kHugePage)
        return nullptr;
    // Mapped with a huge page to spare, then trimmed to a 2 MiB boundary at both ends.
    const size_t rounded = (wanted + kHugePage - 1) & ~(kHugePage - 1);
    void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const size_t after = (start + rounded + kHugePage) - (aligned + rounded);
    if (after > 0)
        munmap(reinterpret_cast<void*>(aligned + rounded), after);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
#endif
    bytes = rounded;
    return reinterpret_cast<float*>(aligned);
}

void FreeSlices(float* block, size_t bytes)
{
    if (block != nullptr)
        munmap(block, bytes);
}
