#pragma once

#include "export/ExportPlacement.h"

#include <array>
#include <optional>

struct TVolume;

// A NIfTI affine: voxel index (i, j, k, 1), i fastest in the file, to RAS millimetres.
using NiftiMatrix = std::array<std::array<double, 4>, 4>;

// The affine of an export's placement, as its NIfTI file's sform holds it (in float there):
// the LPS origin and steps with x and y negated, as columns; the last row (0, 0, 0, 1).
NiftiMatrix NiftiAffine(const ExportPlacement& placement);

// Where the voxels of volume lie, as a NIfTI export of the whole volume on its own voxels (rate
// 1, no flip) places them: PlaceExport at the pitches an export takes (ChooseExportPitches: 1
// mm for a missing x or y pitch). Voxel (x, y, z) is column x, row y of slice z, the volume's
// own order. Absent without a position or an orientation in the first slice, which leaves a
// NIfTI export unplaced.
std::optional<ExportPlacement> SourceGridPlacement(const TVolume& volume);

// That placement's NiftiAffine; unplaced, the pitches on the diagonal.
NiftiMatrix SourceGridAffine(const TVolume& volume);
