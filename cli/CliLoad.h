#pragma once

#include "series/SeriesScan.h"
#include "series/SliceOrder.h"

#include <string>

// Loads folder into the one volume as a dropped folder is loaded (its slices in order), with
// the same console lines; a refused or unreadable series also prints its message on standard
// error. Returns true when the volume holds the series; a command that gets false exits with
// status 1.
bool LoadFolderForCli(const std::string& folder, SliceOrder order);

// Reads folder through once as LoadFolderForCli loads it, with the same lines and messages,
// keeping no values (ScanSeries); true when scan describes the series.
bool ScanFolderForCli(const std::string& folder, SliceOrder order, SeriesScan& scan);
