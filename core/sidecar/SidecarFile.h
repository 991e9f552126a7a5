#pragma once

#include "report/Status.h"

#include <string>

// The sidecar beside a NIfTI file: its path less ".nii.gz" or ".nii", plus ".json"
// (OUT.nii.gz -> OUT.json); a path with neither ending gets ".json" appended.
std::string SidecarPathOf(const std::string& niftiPath);

// Writes text to path whole or not at all (OutputFile): a failure says why, naming the file.
Status WriteSidecar(const std::string& path, const std::string& text);
