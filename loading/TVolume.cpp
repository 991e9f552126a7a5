#include "loading/TVolume.h"

#include <cstdlib>

TVolume::~TVolume()
{
    ReleaseSlices();
}

void TVolume::ReleaseSlices()
{
    if (slices == nullptr)
        return;
    // Slices are calloc'd one by one; a table from an unfinished load is never handed over,
    // so every entry below depth is a slice.
    for (int32_t k = 0; k < depth; ++k)
        std::free(slices[k]);
    std::free(slices);
    slices = nullptr;
    depth = 0;
}

TVolume* GetVolume()
{
    static TVolume volume;
    return &volume;
}
