#pragma once

#include "export/ExportPlacement.h"
#include "volume/DiffusionGradient.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// FSL's .bval and .bvec tables for volumes written at placement, each value as the files write
// it (6 significant digits; rounding noise below 5e-7 is 0): the b-values, one per volume; the
// vectors as three rows (x, y and z components, a value per volume), each in the written
// file's own voxel axes, the components of the unit direction along its x, y and z steps, the
// first negated when those steps make a right-handed frame (a positive determinant, as FSL
// reads a neurological image). A volume without a direction has 0 0 0.
struct DiffusionTables {
    std::vector<double> bvals;
    std::array<std::vector<double>, 3> bvecs;
};
DiffusionTables FslDiffusionTables(const std::vector<DiffusionGradient>& volumes, const ExportPlacement& placement);

// The files' text: the b-values on one line; the vectors' three rows on a line each.
std::string BvalText(const DiffusionTables& tables);
std::string BvecText(const DiffusionTables& tables);

