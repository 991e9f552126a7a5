#pragma once

#include "report/Status.h"
#include "series/SeriesScan.h"
#include "series/SliceOrder.h"
#include "volume/TVolume.h"

#include <string>

// Loads folder into volume as the window loads a dropped folder (its slices in order), with
// the same console lines. Returns the loader's Status; a command ends on a failure through
// ExitStatusFor, which prints the lines the loader left unprinted.
Status LoadFolderForCli(TVolume& volume, const std::string& folder, SliceOrder order);

// Reads folder through once as LoadFolderForCli loads it, with the same lines, keeping no
// values (ScanSeries); on Ok scan describes the series.
Status ScanFolderForCli(const std::string& folder, SliceOrder order, SeriesScan& scan);
