#pragma once

#include "loading/SliceOrder.h"

#include <string>

// Loads folder into the one volume as a dropped folder is loaded (its slices in order), with
// the same console lines; a refused or unreadable series also prints its message on standard
// error. Returns true when the volume holds the series; a command that gets false exits with
// status 1.
bool LoadFolderForCli(const std::string& folder, SliceOrder order);
