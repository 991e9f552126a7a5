#pragma once

#include <cstdint>

// The clipping box: inclusive voxel indices on each axis (x columns, y rows, z slices).
// An ordered box has each minimum at or below its maximum; its extent on an axis is
// maximum - minimum + 1 voxels.
struct ClipBox {
    int32_t xmin = 0;
    int32_t xmax = 0;
    int32_t ymin = 0;
    int32_t ymax = 0;
    int32_t zmin = 0;
    int32_t zmax = 0;
};

// The last index of an axis of count voxels: count - 1. A file may declare any 32-bit size,
// INT32_MIN among them, where count - 1 would overflow: that one count gives INT32_MIN.
inline int32_t LastIndex(int32_t count)
{
    return count == INT32_MIN ? INT32_MIN : count - 1;
}

// The box of every voxel of a volume of the given counts, the default clipping box.
inline ClipBox WholeClipBox(int32_t width, int32_t height, int32_t depth)
{
    return ClipBox{0, LastIndex(width), 0, LastIndex(height), 0, LastIndex(depth)};
}
