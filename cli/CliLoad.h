#pragma once

#include <string>

// Loads folder into the one volume as a dropped folder is loaded, with the same console
// lines; a refused or unreadable series also prints its message on standard error. Returns
// true when the volume holds the series; a command that gets false exits with status 1.
bool LoadFolderForCli(const std::string& folder);
