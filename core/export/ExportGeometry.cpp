#include "export/ExportGeometry.h"

#include "report/StringPrintf.h"

#include <cmath>
#include <cstdio>

namespace {
const double kFirstCountBeyondInt32 = 2147483648.0;

bool IsPositiveFinite(double value)
{
    return value > 0.0 && std::isfinite(value);
}

Status CheckAxis(char axis, int32_t minimum, int32_t maximum, int32_t axisCount)
{
    if (minimum >= 0 && minimum <= maximum && maximum < axisCount)
        return Status::Ok();
    char text[160];
    std::snprintf(text, sizeof text, "cannot export: clipping box %c %d:%d is not an ordered range within 0:%d",
                  axis, minimum, maximum, LastIndex(axisCount));
    return Status::Failure(StatusCode::Refused, text);
}
}  // namespace

int32_t LimitClipBound(int32_t position, int32_t axisCount)
{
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

double SmallestPitch(double pitchX, double pitchY, double pitchZ)
{
    const double m = pitchY < pitchZ ? pitchY : pitchZ;
    return m > pitchX ? pitchX : m;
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
    for (const Status& axis : {CheckAxis('X', box.xmin, box.xmax, counts.x),
                               CheckAxis('Y', box.ymin, box.ymax, counts.y),
                               CheckAxis('Z', box.zmin, box.zmax, counts.z)}) {
        if (!axis.ok())
            return axis;
    }
    return Status::Ok();
}

Status CheckExportable(const VolumeGeometry& volume, const ClipBox& box)
{
    if (volume.counts.z <= 0)
        return Status::Failure(StatusCode::NoInput, "cannot export: no volume is loaded");
    const AxisValues& pitch = volume.pitches;
    if (!IsPositiveFinite(pitch.x) || !IsPositiveFinite(pitch.y) || !IsPositiveFinite(pitch.z))
        return Status::Failure(StatusCode::Refused,
                               StringPrintf("cannot export: the voxel pitch (%f %f %f) is not positive and finite",
                                            pitch.x, pitch.y, pitch.z));
    return CheckClipBox(box, volume.counts);
}

Status FullResolutionCounts(const VolumeGeometry& volume, const ClipBox& box, AxisCounts& counts)
{
    const Status exportable = CheckExportable(volume, box);
    if (!exportable.ok())
        return exportable;
    const AxisValues& pitch = volume.pitches;
    const double smallest = SmallestPitch(pitch.x, pitch.y, pitch.z);
    const AxisCounts extents = ClipExtents(box);
    const double x = extents.x * pitch.x / smallest;
    const double y = extents.y * pitch.y / smallest;
    const double z = extents.z * pitch.z / smallest;
    if (!(x < kFirstCountBeyondInt32 && y < kFirstCountBeyondInt32 && z < kFirstCountBeyondInt32))
        return Status::Failure(
            StatusCode::Refused,
            StringPrintf("cannot export: the full-resolution grid (%.12g %.12g %.12g) exceeds 2147483647 voxels on an axis",
                         std::trunc(x), std::trunc(y), std::trunc(z)));
    counts = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)};
    return Status::Ok();
}

AxisValues SamplingRates(const ClipBox& box, const AxisCounts& outputCounts)
{
    const AxisCounts extents = ClipExtents(box);
    return {static_cast<double>(extents.x) / outputCounts.x, static_cast<double>(extents.y) / outputCounts.y,
            static_cast<double>(extents.z) / outputCounts.z};
}

AxisValues OutputPitches(const AxisValues& pitches, const AxisValues& rates)
{
    return {rates.x * pitches.x, rates.y * pitches.y, rates.z * pitches.z};
}
