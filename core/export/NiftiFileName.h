#pragma once

#include <string>

// Whether path names a NIfTI file: it ends in exactly ".nii" or ".nii.gz".
bool IsNiftiPath(const std::string& path);

// The NIfTI export's file name for what the user gave: name itself when IsNiftiPath, else
// name + ".nii".
std::string WithNiftiExtension(const std::string& name);
