#pragma once

#include <cstdint>

// Where output voxel `index` along one axis takes its value from. Its centre in source
// coordinates is c = (index + 0.5) * rate + minimum (source voxel k spans k to k + 1);
// its neighbours are lower = trunc(c - 0.5) and upper = trunc(c + 0.5), each kept within
// [minimum, maximum], so that near the box's edge both are the edge voxel and nothing
// outside the box is read. weight = c - (lower + 0.5) belongs to upper, lowerWeight =
// 1 - weight to lower. All in double, in exactly this order.
struct AxisSample {
    int32_t lower = 0;
    int32_t upper = 0;
    double weight = 0.0;
    double lowerWeight = 1.0;
};

// rate is the axis's extent / output count; minimum <= maximum are the box's bounds.
AxisSample SampleAlongAxis(int32_t index, double rate, int32_t minimum, int32_t maximum);
