#pragma once

#include "export/ExportPlacement.h"
#include "volume/DiffusionGradient.h"

#include <optional>
#include <string>
#include <vector>

// The text of FSL's .bval and .bvec files for volumes written at placement: the b-values on
// one line; the vectors as three lines (x, y and z components, a value per volume), each in
// the written file's own voxel axes, the components of the unit direction along its x, y and z
// steps, the first negated when those steps make a right-handed frame (a positive determinant,
// as FSL reads a neurological image). A volume without a direction has 0 0 0.
struct DiffusionTables {
    std::string bval;
    std::string bvec;
};
DiffusionTables FslDiffusionTables(const std::vector<DiffusionGradient>& volumes, const ExportPlacement& placement);

// Where a NIfTI file's tables go: its name without ".nii" or ".nii.gz", plus extension (".bval").
std::string DiffusionFileName(const std::string& niftiPath, const std::string& extension);
