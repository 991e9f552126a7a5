#pragma once

#include "volume/TVolume.h"
#include "view/ViewSettings.h"

#include <cstdint>

// The view's picture: 700 x 700 pixels, 4 bytes each (blue, green, red, fourth byte),
// rows top first, 2800 bytes a row.
constexpr int kPictureSide = 700;
constexpr int kPictureBytes = kPictureSide * kPictureSide * 4;

// The voxel index along an axis of count voxels that picture position i (0 to 699) shows:
// (i + 0.5) * (count / 700.0), truncated; the nearest sampling of RenderSlice.
int32_t SampledIndex(int i, int32_t count);

// Draws slice -settings.slicePosition of volume into picture, stretched to 700 x 700 by
// nearest sampling, values mapped linearly from [windowMin, windowMax] to grey 0..255
// (truncated), pixels outside the clip box in the clip colour (blue 192). The fourth byte
// is never written. Minimum clip bounds are clamped into their axis, maximum bounds not.
// Returns false, picture untouched, when there is no volume, width or height is not
// positive, or the slice index lies outside [0, depth - 1].
bool RenderSlice(const TVolume& volume, const ViewSettings& settings, uint8_t* picture);
