#pragma once

#include "loading/TVolume.h"

#include <vector>

// Fills volume (which must be empty) with width x height slices holding values, as a
// load would, without DICOM files: for values no file can hold (12.9, NaN, infinities).
void FillVolume(TVolume& volume, int width, int height, const std::vector<std::vector<float>>& values, double pitchX,
                double pitchY, double pitchZ);
