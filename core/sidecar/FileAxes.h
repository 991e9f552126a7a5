#pragma once

#include "volume/PatientAxes.h"

#include <optional>
#include <string>

// The voxel axes of a written file: the patient direction (LPS) in which its index i, j and k
// grows, as its own affine says (any length; a NIfTI file's steps). Whatever grid the file is
// written on, and however its rows or columns were flipped, what a sidecar says of its axes
// follows from these alone.
struct FileAxes {
    PatientVector i;
    PatientVector j;
    PatientVector k;
};

// The file axis along direction as BIDS names it: "i", "j" or "k", with "-" when the index
// grows against direction. The axis is the one nearest in direction (the largest |cosine|);
// absent when direction or an axis has no length or a value that is not finite, and when two
// axes lie equally near (no axis is along it).
std::optional<std::string> FileAxisAlong(const PatientVector& direction, const FileAxes& axes);
