#pragma once

#include "report/Status.h"
#include "volume/AxisTriple.h"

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

// The box of every voxel of a volume of counts voxels, the default clipping box.
inline ClipBox WholeClipBox(const AxisCounts& counts)
{
    return ClipBox{0, LastIndex(counts.x), 0, LastIndex(counts.y), 0, LastIndex(counts.z)};
}

// A clipping control's position made an index on an axis of axisCount voxels: lowered to
// axisCount - 1 if larger, then raised to 0 if negative (so an empty axis gives 0).
int32_t LimitClipBound(int32_t position, int32_t axisCount);

// Every bound of positions limited to the axes of a volume of counts voxels.
ClipBox LimitClipBox(const ClipBox& positions, const AxisCounts& counts);

// Voxels of the box along each axis: maximum - minimum + 1 (meaningful for a box that
// CheckClipBox accepts).
AxisCounts ClipExtents(const ClipBox& box);

// Refuses a box with a bound outside its axis (of counts voxels) or a minimum above its maximum.
Status CheckClipBox(const ClipBox& box, const AxisCounts& counts);
