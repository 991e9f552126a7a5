#pragma once

#include <string>

// Loads folder into the one volume as a dropped folder is loaded, with the same console
// lines. A refused series prints its message on standard error and exits with status 1.
// Returns true when the volume holds the series.
bool LoadFolderForCli(const std::string& folder);
