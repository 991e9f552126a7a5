/*
 * Works out an export's grid in two stages: the full-resolution counts for a clipping box, then,
 * for the counts finally chosen, the source step per output voxel and the resulting pitch in
 * millimetres. CheckExportable guards the first stage; the later functions check nothing
 * themselves and rely on a valid box and nonzero counts for finite results.
 */
#include "export/ExportGeometry.h"

#include "report/StringPrintf.h"

#include <cmath>

namespace {
// 2^31 is exact in double, so comparing below it admits every value that truncates to an int32
// maximum or less.
const double kFirstCountBeyondInt32 = 2147483648.0;

bool IsPositiveFinite(double value)
{
    // NaN fails the first comparison and infinity the second.
    return value > 0.0 && std::isfinite(value);
}
}  // namespace

double SmallestPitch(double pitchX, double pitchY, double pitchZ)
{
    const double m = pitchY < pitchZ ? pitchY : pitchZ;
    return m > pitchX ? pitchX : m;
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
    // Checked before any arithmetic, so the smallest pitch used as divisor below is above zero.
    const Status exportable = CheckExportable(volume, box);
    if (!exportable.ok())
        return exportable;
    const AxisValues& pitch = volume.pitches;
    const double smallest = SmallestPitch(pitch.x, pitch.y, pitch.z);
    const AxisCounts extents = ClipExtents(box);
    const double x = extents.x * pitch.x / smallest;
    const double y = extents.y * pitch.y / smallest;
    // For example, 100 slices of 2.0 mm with a smallest pitch of 0.5 mm give 400, while an axis
    // already at 0.5 mm keeps its extent.
    const double z = extents.z * pitch.z / smallest;
    // Written as a negated "less than", so that infinity and NaN are refused too, before the casts
    // below could meet them.
    if (!(x < kFirstCountBeyondInt32 && y < kFirstCountBeyondInt32 && z < kFirstCountBeyondInt32))
        return Status::Failure(
            StatusCode::Refused,
            StringPrintf(
                "cannot export: the full-resolution grid (%.12g %.12g %.12g) exceeds 2147483647 voxels on an axis",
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
    // The covered length stays the same at any count: 100 slices of 2.0 mm exported as 400 have a
    // rate of 0.25 and a pitch of 0.5 mm, still 200 mm.
    return {rates.x * pitches.x, rates.y * pitches.y, rates.z * pitches.z};
}
