#include "export/ExportPlacement.h"

#include "volume/SeriesAttributes.h"

#include <cmath>

namespace {
PatientVector Scaled(const PatientVector& v, double factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}

double Length(const PatientVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Axes that span no volume (an orientation of zeros, a row equal to its column) or are not
// finite would make a singular matrix of the steps: no reader can place voxels by it.
bool Degenerate(const PatientAxes& axes)
{
    const PatientVector& r = axes.row;
    const PatientVector& c = axes.column;
    const PatientVector& s = axes.slice;
    const double volume = r.x * (c.y * s.z - c.z * s.y) - r.y * (c.x * s.z - c.z * s.x) + r.z * (c.x * s.y - c.y * s.x);
    const double scale = Length(r) * Length(c) * Length(s);
    return !(std::fabs(volume) > 1e-3 * scale) || !std::isfinite(volume) || !std::isfinite(scale);
}
}  // namespace

std::optional<ExportPlacement> PlaceExport(const SeriesAttributes& attributes, const AxisValues& pitches,
                                           const ClipBox& box, const AxisCounts& outputCounts, const AxisValues& rates,
                                           bool flipStackOrder)
{
    const std::optional<PatientAxes> axes = PatientAxesOf(attributes);
    if (!axes || Degenerate(*axes))
        return std::nullopt;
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
