#include "volume/TVolume.h"

#include "volume/SliceMemory.h"

TVolume::~TVolume()
{
    ReleaseSlices();
}

void TVolume::ReleaseSlices()
{
    if (slices == nullptr)
        return;
    // A table from an unfinished load is never handed over: every entry below depth is a slice.
    FreeSliceTable(slices, static_cast<size_t>(depth));
    slices = nullptr;
    depth = 0;
}

TVolume* GetVolume()
{
    static TVolume volume;
    return &volume;
}
