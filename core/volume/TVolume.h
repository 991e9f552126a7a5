#pragma once

#include "report/Status.h"
#include "volume/SeriesAttributes.h"
#include "volume/SliceTable.h"

#include <cstdint>

// The one loaded volume. x counts columns (width), y rows (height), z slices (depth).
// Slice k holds width * height floats, row 0 first: the value at column x, row y is
// slices[k][y * width + x]. Values are the files' stored pixel values, unscaled.
// Pitches are millimetres between neighbouring voxel centres.
//
// depth 0 means no volume (slices is then empty); otherwise every k below depth names a
// slice whose values have all been written. While depth is 0 the other fields keep the
// last completed load's values, except that a load that stopped after reading its first
// file (out of memory, refused) has already set width, height, pitchX and pitchY from that
// file, and pitchZ if it read the second: the window's information text shows them after
// an out-of-memory load. attributes are what the last load learned of the series besides its
// voxels, set by every load that got as far as its first slice.
struct TVolume {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    double pitchX = 0.0;
    double pitchY = 0.0;
    double pitchZ = 0.0;
    float maxValue = 0.0f;
    float minValue = 0.0f;
    SliceTable slices;
    SeriesAttributes attributes;

    TVolume() = default;
    TVolume(const TVolume&) = delete;
    TVolume& operator=(const TVolume&) = delete;

    // Frees every slice; depth becomes 0, the other fields stay.
    void ReleaseSlices();

    // Takes filled as the volume's slices, every one of them written: depth becomes their
    // count. The other fields are the caller's to set.
    void TakeSlices(SliceTable filled);

    // Replaces the slices with depth zero-filled slices of width x height values and sets
    // width, height and depth; the pitches and the value range stay. When the memory cannot
    // be had (OutOfMemory), the volume is left empty, width and height unchanged.
    Status Allocate(int32_t width, int32_t height, int32_t depth);
};

// The one volume of the process, created on first use, destroyed at exit.
TVolume* GetVolume();
