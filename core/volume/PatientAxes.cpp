/*
 * Derives the directions in which a series' voxel indices grow in patient space, and places voxels
 * with them. The slice direction takes its line from the first slice's orientation and its sign
 * from the second slice's position. A voxel's point is then the origin plus one scaled step along
 * each direction. When the first slice cannot supply the axes, the empty result is passed on to
 * the caller.
 */
#include "volume/PatientAxes.h"

#include "volume/SeriesAttributes.h"
#include "volume/TVolume.h"
#include "volume/VolumeGeometry.h"

#include <cmath>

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

PatientVector SliceNormal(const SlicePlacement& placement)
{
    const PatientVector zAxis = {0.0, 0.0, 1.0};
    if (!placement.hasOrientation)
        return zAxis;
    // The six orientation values are the row direction (0 to 2) followed by the column direction
    // (3 to 5).
    const double* r = placement.orientation;
    const double* c = placement.orientation + 3;
    const double n0 = r[1] * c[2] - r[2] * c[1];
    const double n1 = r[2] * c[0] - r[0] * c[2];
    const double n2 = r[0] * c[1] - r[1] * c[0];
    const double length = std::sqrt(n0 * n0 + n1 * n1 + n2 * n2);
    // Written as a negation so that a NaN length also falls back to the z axis; parallel row and
    // column directions give length 0.
    if (!(length > 0.0) || !std::isfinite(length))
        return zAxis;
    return {n0 / length, n1 / length, n2 / length};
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
    axes.slice = SliceNormal(first);
    const SlicePlacement& second = attributes.second;
    if (second.hasPosition) {
        // The step between the two slices projected onto the normal, of which only the sign is
        // used: with normal (0, 0, 1) and z positions 10 then 7 it is -3, so the slice direction
        // becomes (0, 0, -1).
        const double along = (second.position[0] - first.position[0]) * axes.slice.x +
                             (second.position[1] - first.position[1]) * axes.slice.y +
                             (second.position[2] - first.position[2]) * axes.slice.z;
        if (along < 0.0)
            axes.slice = Scaled(axes.slice, -1.0);
    }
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
