#pragma once

#include <string>

// Whether path names a NIfTI file: it ends in exactly ".nii" or ".nii.gz".
bool IsNiftiPath(const std::string& path);

// The NIfTI export's file name for what the user gave: name itself when IsNiftiPath, else
// name + ".nii".
std::string WithNiftiExtension(const std::string& name);

// A file beside a NIfTI file (its sidecar, its diffusion tables): its path less ".nii.gz" or
// ".nii", plus extension (OUT.nii.gz, ".json" -> OUT.json); a path with neither ending gets
// extension appended.
std::string BesideNifti(const std::string& niftiPath, const std::string& extension);
