/*
 * Swaps the volume's slices as a whole, keeping depth equal to the number of slices held.
 */
#include "volume/TVolume.h"

#include "report/StringPrintf.h"

#include <utility>

void TVolume::ReleaseSlices()
{
    slices.Reset();
    depth = 0;
}

void TVolume::TakeSlices(SliceTable filled)
{
    slices = std::move(filled);
    depth = slices.size();
}

Status TVolume::Allocate(int32_t newWidth, int32_t newHeight, int32_t newDepth)
{
    // The old slices go first, so that old and new need not fit in memory together.
    ReleaseSlices();
    // Filled apart from the volume: on failure this local table frees what it got, and depth stays
    // 0.
    SliceTable table;
    bool allocated = table.Reserve(newDepth, int64_t{newWidth} * newHeight);
    for (int32_t k = 0; allocated && k < newDepth; ++k)
        allocated = table.Add(int64_t{newWidth} * newHeight);
    if (!allocated)
        return Status::Failure(StatusCode::OutOfMemory,
                               StringPrintf("not enough memory for %d slices of %d x %d values", newDepth, newWidth,
                                            newHeight));
    width = newWidth;
    height = newHeight;
    TakeSlices(std::move(table));
    return Status::Ok();
}

// The static local is constructed once, on the first call, even when threads race to it.
TVolume* GetVolume()
{
    static TVolume volume;
    return &volume;
}
