#pragma once

#include <cstdint>

// Voxel counts along x, y and z (full-resolution or output counts of an export).
struct AxisCounts {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// One double per axis: sampling rates (source voxels per output voxel) or pitches (mm).
struct AxisValues {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
