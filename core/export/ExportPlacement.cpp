/*
 * Works out where the first output voxel's centre lies and how far each neighbour is from it, from
 * the clip box, the rates and the series' patient axes. Without those axes there is no result.
 */
#include "export/ExportPlacement.h"

#include "volume/SeriesAttributes.h"

namespace {
PatientVector Scaled(const PatientVector& v, double factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}
}  // namespace

std::optional<ExportPlacement> PlaceExport(const SeriesAttributes& attributes, const AxisValues& pitches,
                                           const ClipBox& box, const AxisCounts& outputCounts, const AxisValues& rates,
                                           bool flipStackOrder)
{
    const std::optional<PatientAxes> axes = PatientAxesOf(attributes);
    if (!axes)
        return std::nullopt;
    // Centre of the first written slice, in output slices. With 10 slices, rate 2 and zmin 0, z
    // becomes 0.5 * 2 - 0.5 = 0.5, or 9.5 * 2 - 0.5 = 18.5 when flipped.
    const double firstZ = flipStackOrder ? outputCounts.z - 0.5 : 0.5;
    const std::optional<PatientVector> origin =
        VoxelToPatient(attributes, pitches, box.xmin + 0.5 * rates.x - 0.5, box.ymin + 0.5 * rates.y - 0.5,
                       box.zmin + firstZ * rates.z - 0.5);
    ExportPlacement placement;
    placement.origin = *origin;
    placement.stepX = Scaled(axes->row, rates.x * pitches.x);
    placement.stepY = Scaled(axes->column, rates.y * pitches.y);
    placement.stepZ = Scaled(axes->slice, (flipStackOrder ? -rates.z : rates.z) * pitches.z);
    return placement;
}
