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

ExportResult CheckAxis(char axis, int32_t minimum, int32_t maximum, int32_t axisCount)
{
    if (minimum >= 0 && minimum <= maximum && maximum < axisCount)
        return ExportResult::Success();
    char text[160];
    std::snprintf(text, sizeof text, "cannot export: clipping box %c %d:%d is not an ordered range within 0:%d",
                  axis, minimum, maximum, axisCount - 1);
    return ExportResult::Failure(text);
}
}  // namespace

int32_t LimitClipBound(int32_t position, int32_t axisCount)
{
    if (position > axisCount - 1)
        position = axisCount - 1;
    if (position < 0)
        position = 0;
    return position;
}

ClipBox LimitClipBox(const ClipBox& positions, const TVolume& volume)
{
    ClipBox box;
    box.xmin = LimitClipBound(positions.xmin, volume.width);
    box.xmax = LimitClipBound(positions.xmax, volume.width);
    box.ymin = LimitClipBound(positions.ymin, volume.height);
    box.ymax = LimitClipBound(positions.ymax, volume.height);
    box.zmin = LimitClipBound(positions.zmin, volume.depth);
    box.zmax = LimitClipBound(positions.zmax, volume.depth);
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

ExportResult CheckClipBox(const ClipBox& box, const TVolume& volume)
{
    for (const ExportResult& axis : {CheckAxis('X', box.xmin, box.xmax, volume.width),
                                     CheckAxis('Y', box.ymin, box.ymax, volume.height),
                                     CheckAxis('Z', box.zmin, box.zmax, volume.depth)}) {
        if (!axis.succeeded)
            return axis;
    }
    return ExportResult::Success();
}

ExportResult CheckExportable(const TVolume& volume, const ClipBox& box)
{
    if (volume.depth <= 0 || volume.slices == nullptr)
        return ExportResult::Failure("cannot export: no volume is loaded");
    if (!IsPositiveFinite(volume.pitchX) || !IsPositiveFinite(volume.pitchY) || !IsPositiveFinite(volume.pitchZ))
        return ExportResult::Failure(StringPrintf("cannot export: the voxel pitch (%f %f %f) is not positive and finite",
                                               volume.pitchX, volume.pitchY, volume.pitchZ));
    return CheckClipBox(box, volume);
}

ExportResult FullResolutionCounts(const TVolume& volume, const ClipBox& box, AxisCounts& counts)
{
    const ExportResult exportable = CheckExportable(volume, box);
    if (!exportable.succeeded)
        return exportable;
    const double smallest = SmallestPitch(volume.pitchX, volume.pitchY, volume.pitchZ);
    const AxisCounts extents = ClipExtents(box);
    const double x = extents.x * volume.pitchX / smallest;
    const double y = extents.y * volume.pitchY / smallest;
    const double z = extents.z * volume.pitchZ / smallest;
    if (!(x < kFirstCountBeyondInt32 && y < kFirstCountBeyondInt32 && z < kFirstCountBeyondInt32))
        return ExportResult::Failure(
            StringPrintf("cannot export: the full-resolution grid (%.12g %.12g %.12g) exceeds 2147483647 voxels on an axis",
                      std::trunc(x), std::trunc(y), std::trunc(z)));
    counts = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)};
    return ExportResult::Success();
}

AxisValues SamplingRates(const ClipBox& box, const AxisCounts& outputCounts)
{
    const AxisCounts extents = ClipExtents(box);
    return {static_cast<double>(extents.x) / outputCounts.x, static_cast<double>(extents.y) / outputCounts.y,
            static_cast<double>(extents.z) / outputCounts.z};
}

AxisValues OutputPitches(const TVolume& volume, const AxisValues& rates)
{
    return {rates.x * volume.pitchX, rates.y * volume.pitchY, rates.z * volume.pitchZ};
}
