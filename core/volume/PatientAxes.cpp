/*
 * Turns voxel indices into patient coordinates by walking from the first slice's position along
 * three axis vectors scaled by the pitches. PatientAxesOf builds the axes from the first two
 * slices' placements, and VoxelToPatient applies them. SliceVoxelToPatient replaces the walk along
 * z with the slice's own position where that is known. When the axes are absent, so is the point.
 */
#include "volume/PatientAxes.h"

#include "volume/SeriesAttributes.h"
#include "volume/TVolume.h"
#include "volume/VolumeGeometry.h"

#include <cmath>
#include <vector>

namespace {
PatientVector Scaled(const PatientVector& v, double factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}

PatientVector Sum(const PatientVector& a, const PatientVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
}  // namespace

PatientVector OrientationCross(const double orientation[6])
{
    const double* r = orientation;
    const double* c = orientation + 3;
    return {r[1] * c[2] - r[2] * c[1], r[2] * c[0] - r[0] * c[2], r[0] * c[1] - r[1] * c[0]};
}

PatientVector SliceNormal(const SlicePlacement& placement)
{
    const PatientVector zAxis = {0.0, 0.0, 1.0};
    if (!placement.hasOrientation)
        return zAxis;
    const PatientVector n = OrientationCross(placement.orientation);
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Parallel row and column directions give length 0. The negated comparison also catches a NaN
    // length, so no division by either takes place.
    if (!(length > 0.0) || !std::isfinite(length))
        return zAxis;
    return {n.x / length, n.y / length, n.z / length};
}

std::optional<PatientAxes> PatientAxesOf(const SeriesAttributes& attributes)
{
    const SlicePlacement& first = attributes.first;
    if (!first.hasPosition || !first.hasOrientation)
        return std::nullopt;
    PatientAxes axes;
    axes.origin = {first.position[0], first.position[1], first.position[2]};
    axes.row = {first.orientation[0], first.orientation[1], first.orientation[2]};
    axes.column = {first.orientation[3], first.orientation[4], first.orientation[5]};
    // The unit normal stands in until a usable step to the second slice replaces it, so the early
    // return below already gives complete axes.
    axes.slice = SliceNormal(first);
    const SlicePlacement& second = attributes.second;
    if (!second.hasPosition)
        return axes;
    const PatientVector step = {second.position[0] - first.position[0], second.position[1] - first.position[1],
                                second.position[2] - first.position[2]};
    // The step's signed length along the normal. For a step of (0, 1, 5) and a normal of (0, 0, 1)
    // it is 5, and slice becomes (0, 0.2, 1). A step of (0, 0, -5) gives -5 and slice (0, 0, -1):
    // dividing by the absolute value keeps the stacking direction.
    const double along = step.x * axes.slice.x + step.y * axes.slice.y + step.z * axes.slice.z;
    // The step itself, per millimetre along the normal: a tilted gantry's slices then lie where
    // the files put them, each shifted in its plane, while the pitch stays the planes' distance.
    if (along != 0.0 && std::isfinite(along))
        axes.slice = Scaled(step, 1.0 / std::fabs(along));
    return axes;
}

std::optional<PatientVector> VoxelToPatient(const SeriesAttributes& attributes, const AxisValues& pitches, double x,
                                            double y, double z)
{
    const std::optional<PatientAxes> axes = PatientAxesOf(attributes);
    if (!axes)
        return std::nullopt;
    PatientVector point = Sum(axes->origin, Scaled(axes->row, x * pitches.x));
    point = Sum(point, Scaled(axes->column, y * pitches.y));
    return Sum(point, Scaled(axes->slice, z * pitches.z));
}

std::optional<PatientVector> VoxelToPatient(const TVolume& volume, double x, double y, double z)
{
    return VoxelToPatient(volume.attributes, GeometryOf(volume).pitches, x, y, z);
}

std::optional<PatientVector> SliceVoxelToPatient(const TVolume& volume, double x, double y, int32_t k)
{
    const std::vector<SlicePlacement>& placements = volume.attributes.placements;
    const std::optional<PatientAxes> axes = PatientAxesOf(volume.attributes);
    // k is checked against the range before it indexes placements, which may be empty. The
    // fallback places slice k by the even pitch instead, and gives nothing when the axes are
    // absent.
    if (!axes || k < 0 || static_cast<size_t>(k) >= placements.size() || !placements[static_cast<size_t>(k)].hasPosition)
        return VoxelToPatient(volume, x, y, k);
    const double* own = placements[static_cast<size_t>(k)].position;
    const AxisValues pitches = GeometryOf(volume).pitches;
    const PatientVector point = Sum({own[0], own[1], own[2]}, Scaled(axes->row, x * pitches.x));
    // No z term is added: the slice's own position already holds its place along the stack, uneven
    // gaps included.
    return Sum(point, Scaled(axes->column, y * pitches.y));
}
