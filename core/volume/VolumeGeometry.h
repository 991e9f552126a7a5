#pragma once

#include "volume/AxisTriple.h"

struct TVolume;

// What the export's arithmetic needs of a volume, without its slices: the voxel counts
// (x columns, y rows, z slices; z is 0 when no volume is loaded) and the pitches in
// millimetres between neighbouring voxel centres.
struct VolumeGeometry {
    AxisCounts counts;
    AxisValues pitches;
};

// The width, height, depth and pitches of volume.
VolumeGeometry GeometryOf(const TVolume& volume);
