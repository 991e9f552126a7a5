#pragma once

#include "volume/AxisTriple.h"
#include "volume/SlicePlacement.h"

#include <cstdint>
#include <optional>

struct SeriesAttributes;
struct TVolume;

// A point or a direction in the patient coordinates of DICOM, millimetres: x towards the
// patient's left, y towards the back, z towards the head (LPS).
struct PatientVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The cross product of a slice's row direction r and column direction c (orientation: r, then
// c), not scaled, in double and in this order: n = (r1 c2 - r2 c1, r2 c0 - r0 c2, r0 c1 - r1 c0).
// Every reader of a slice's normal starts from it, so that they agree to the last bit.
PatientVector OrientationCross(const double orientation[6]);

// The unit normal of a slice's plane, in double and in this order: the OrientationCross n of
// its orientation, each component divided by sqrt(n0 n0 + n1 n1 + n2 n2). The z axis without an orientation, or when that length is 0
// or not finite. For an axial orientation (1,0,0, 0,1,0) it is exactly (0, 0, 1).
PatientVector SliceNormal(const SlicePlacement& placement);

// Where the voxels of a loaded series lie: the centre of voxel (0, 0, 0), and the directions in
// which x (along a row), y (down a column) and z (from slice to slice) grow. row and column are
// the first slice's orientation as written; slice is the step from the first slice's position
// to the second's, divided by its length along the unit normal: the normal or its reverse for a
// series stacked straight (so one stacked against the normal is placed right), a slanted
// direction under a gantry tilt (so each slice lies where its file puts it). The normal itself
// when the second slice has no position or lies in the first one's plane.
struct PatientAxes {
    PatientVector origin;
    PatientVector row;
    PatientVector column;
    PatientVector slice;
};

// The axes of a series; absent when its first slice lacks a position or an orientation.
std::optional<PatientAxes> PatientAxesOf(const SeriesAttributes& attributes);

// The centre of voxel (x, y, z) (indices, fractions allowed) of a series with these pitches:
// origin + x pitchX row + y pitchY column + z pitchZ slice. Absent as PatientAxesOf.
std::optional<PatientVector> VoxelToPatient(const SeriesAttributes& attributes, const AxisValues& pitches, double x,
                                            double y, double z);
// The same for a loaded volume, with its own attributes and pitches.
std::optional<PatientVector> VoxelToPatient(const TVolume& volume, double x, double y, double z);
// The centre of voxel (x, y) of slice k of a loaded volume, from where the slice's own file puts
// it (attributes.placements), its rows and columns along the first slice's; as VoxelToPatient
// where the slice's position is not known.
std::optional<PatientVector> SliceVoxelToPatient(const TVolume& volume, double x, double y, int32_t k);
