#pragma once

#include "CommandEnd.h"
#include "CommandLine.h"
#include "discovery/SeriesCatalog.h"
#include "report/Status.h"
#include "series/LoadOptions.h"
#include "series/SeriesScan.h"
#include "series/SliceOrder.h"
#include "volume/TVolume.h"

#include <optional>
#include <string>

// What names the series a command works on: a path (a folder of slices, a folder tree, a
// DICOMDIR, one file), the slice order, and --series when the path holds several.
struct SeriesArguments {
    std::string path;
    SliceOrder order = SliceOrder::Automatic;
    std::string series;  // a catalog index or a Series Instance UID; empty: the only one
    // A series found under path already (a whole archive's run): taken as it is, without
    // searching path again. Must outlive the command's run.
    const DiscoveredSeries* found = nullptr;
    int32_t workers = 0;  // threads reading files and resampling; 0: as many as the machine has cores
    int volume = 0;       // --volume K of a series of several volumes, from 1; 0: not given
};

// Declares --series N|UID and --volume K into arguments.
void SeriesOption(CommandLine& line, SeriesArguments& arguments);

// Loads the series into volume as the window loads a dropped folder (LoadPath), with the same
// console lines. Nothing when it loaded; otherwise how the command ends: several series and
// none chosen is a usage error that lists them and says how to pick one, any other failure
// ends as ExitStatusFor says.
std::optional<CommandEnd> LoadForCli(TVolume& volume, const SeriesArguments& arguments);

// Reads the series through once as LoadForCli loads it, with the same lines and ends, keeping
// no values (ScanPath); when it did, scan describes the series.
std::optional<CommandEnd> ScanForCli(SeriesScan& scan, const SeriesArguments& arguments);

// Reads the series for an export as LoadForCli loads it: scanned (always, with stream), or held
// in read.volume when its files keep their pixels compressed (ReadPathForExport). The core's
// status; catalog lists what discovery found, when it ran.
Status ReadForCli(ExportRead& read, const SeriesArguments& arguments, bool stream, SeriesCatalog& catalog);

// How the series' files are read: the slice order, the threads, the volume chosen.
LoadOptions LoadOptionsFor(const SeriesArguments& arguments);

// How a command ends after a load's status: nothing when it loaded; several series (or
// volumes) and none chosen is a usage error that lists them and says how to pick one; any
// other failure ends as ExitStatusFor says.
std::optional<CommandEnd> EndOfLoad(const Status& loaded, const SeriesCatalog& catalog);
