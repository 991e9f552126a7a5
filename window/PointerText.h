#pragma once

#include "volume/TVolume.h"

#include <cstdint>
#include <string>

// The line under the view for voxel (x, y, z) of volume (indices inside it), its parts three
// spaces apart: the voxel index, "voxel (x, y, z)"; its position in millimetres, patient
// coordinates "LPS (a, b, c) mm" when the series has a position and orientation (in the plane
// where slice z's own file puts it), else the
// index times the pitches "(a, b, c) mm" (two decimals); the stored value, "stored v"; and
// when the series has Rescale Slope and Intercept alike on every slice, the rescaled value,
// "rescaled r" with " HU" for CT (values with up to 7 significant digits).
std::string PointerText(const TVolume& volume, int32_t x, int32_t y, int32_t z);
