#pragma once

#include "volume/TVolume.h"

#include <functional>
#include <vector>

// Fills volume with depth slices of width x height values value(x, y, z); a volume that
// cannot be allocated fails the test.
void FillVolume(TVolume& volume, int width, int height, int depth,
                const std::function<float(int x, int y, int z)>& value);

// Fills volume with one slice per entry of values (row after row; missing values are 0)
// and the given pitches, as a load would, for values no file can hold (12.9, NaN, inf).
void FillVolume(TVolume& volume, int width, int height, const std::vector<std::vector<float>>& values, double pitchX,
                double pitchY, double pitchZ);
