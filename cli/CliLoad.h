#pragma once

#include "CommandEnd.h"
#include "CommandLine.h"
#include "discovery/SeriesCatalog.h"
#include "report/Status.h"
#include "series/SeriesScan.h"
#include "series/SliceOrder.h"
#include "volume/TVolume.h"

#include <string>

// What names the series a command works on: a path (a folder of slices, a folder tree, a
// DICOMDIR, one file), the slice order, and --series when the path holds several.
struct SeriesArguments {
    std::string path;
    SliceOrder order = SliceOrder::Automatic;
    std::string series;  // a catalog index or a Series Instance UID; empty: the only one
};

// Declares --series N|UID into series.
void SeriesOption(CommandLine& line, std::string& series);

// Loads the series into volume as the window loads a dropped folder (LoadPath), with the same
// console lines. Returns the loader's Status; a command ends a failure with EndOfFailedLoad.
Status LoadForCli(TVolume& volume, const SeriesArguments& arguments, SeriesCatalog& catalog);

// Reads the series through once as LoadForCli loads it, with the same lines, keeping no values
// (ScanPath); on Ok scan describes the series.
Status ScanForCli(SeriesScan& scan, const SeriesArguments& arguments, SeriesCatalog& catalog);

// How a failed load ends a command: several series and none chosen is a usage error that
// lists them and says how to pick one; any other failure ends as ExitStatusFor says.
CommandEnd EndOfFailedLoad(const Status& loaded, const SeriesCatalog& catalog);
