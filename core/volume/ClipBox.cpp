/*
 * Turns requested clipping positions into indices on a volume's axes, and separately decides
 * whether a box may be exported. Limiting treats each bound on its own and leaves a reversed pair
 * reversed, so only the check tests order. The extents are computed without any test and count
 * voxels only for a box that passed the check.
 */
#include "volume/ClipBox.h"

#include <cstdio>

namespace {
Status CheckAxis(char axis, int32_t minimum, int32_t maximum, int32_t axisCount)
{
    // An empty axis is refused as well: with axisCount 0 no maximum can be at least 0 and below 0.
    if (minimum >= 0 && minimum <= maximum && maximum < axisCount)
        return Status::Ok();
    char text[160];
    std::snprintf(text, sizeof text, "cannot export: clipping box %c %d:%d is not an ordered range within 0:%d", axis,
                  minimum, maximum, LastIndex(axisCount));
    return Status::Failure(StatusCode::Refused, text);
}
}  // namespace

int32_t LimitClipBound(int32_t position, int32_t axisCount)
{
    // The upper limit goes first so that an empty axis still ends at 0: position 5 with axisCount
    // 0 becomes -1, then 0.
    if (position > LastIndex(axisCount))
        position = LastIndex(axisCount);
    if (position < 0)
        position = 0;
    return position;
}

ClipBox LimitClipBox(const ClipBox& positions, const AxisCounts& counts)
{
    ClipBox box;
    box.xmin = LimitClipBound(positions.xmin, counts.x);
    box.xmax = LimitClipBound(positions.xmax, counts.x);
    box.ymin = LimitClipBound(positions.ymin, counts.y);
    box.ymax = LimitClipBound(positions.ymax, counts.y);
    box.zmin = LimitClipBound(positions.zmin, counts.z);
    box.zmax = LimitClipBound(positions.zmax, counts.z);
    return box;
}

AxisCounts ClipExtents(const ClipBox& box)
{
    // In 64 bits, so that no box at all can overflow; a checked box always fits 32 bits.
    auto extent = [](int32_t minimum, int32_t maximum) {
        return static_cast<int32_t>(static_cast<int64_t>(maximum) - minimum + 1);
    };
    return {extent(box.xmin, box.xmax), extent(box.ymin, box.ymax), extent(box.zmin, box.zmax)};
}

Status CheckClipBox(const ClipBox& box, const AxisCounts& counts)
{
    // The list checks all three axes before the loop starts; the first failure in x, y, z order is
    // returned.
    for (const Status& axis :
         {CheckAxis('X', box.xmin, box.xmax, counts.x), CheckAxis('Y', box.ymin, box.ymax, counts.y),
          CheckAxis('Z', box.zmin, box.zmax, counts.z)}) {
        if (!axis.ok())
            return axis;
    }
    return Status::Ok();
}
