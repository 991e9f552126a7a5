#pragma once

#include "loading/TVolume.h"

#include <functional>

// Fills volume with depth slices of width x height values value(x, y, z), allocated as the
// loader allocates them so that the volume frees them itself.
void FillVolume(TVolume& volume, int width, int height, int depth,
                const std::function<float(int x, int y, int z)>& value);
