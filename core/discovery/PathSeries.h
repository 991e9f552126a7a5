#pragma once

#include "discovery/SeriesCatalog.h"
#include "report/Progress.h"
#include "report/Status.h"
#include "series/LoadOptions.h"
#include "series/SeriesScan.h"
#include "volume/TVolume.h"

#include <string>
#include <vector>

// Loads the series at path into volume: a folder whose ".dcm" files are one plain series loads
// exactly as LoadSeries loads it; any other path (a folder tree, a DICOMDIR, files of any name,
// several series, a single file) is searched by DiscoverSeries, and the series chosen loads as
// LoadSeries loads a list of files. choice picks a series by its catalog index ("2") or its
// Series Instance UID; empty takes the only one there is.
//
// Outcomes are LoadSeries's, and: SeveralSeries when path holds several series and choice is
// empty, or when choice names none of them; nothing is printed, the volume is untouched, and
// catalog lists what was found (catalog is filled whenever discovery ran). A series of several
// volumes loads the one options.volume names (ChooseVolume). Nothing found at
// all is NoInput with "no file exist" printed, as for a folder without slice files.
Status LoadPath(TVolume& volume, const std::string& path, const std::string& choice, const LoadOptions& options,
                SeriesCatalog& catalog, const Progress& progress = {}, std::vector<std::string>* warnings = nullptr);

// The same for a scan that keeps no values (ScanSeries).
Status ScanPath(SeriesScan& scan, const std::string& path, const std::string& choice, const LoadOptions& options,
                SeriesCatalog& catalog, const Progress& progress = {}, std::vector<std::string>* warnings = nullptr);

// The same for an export's read (ReadForExport): scanned, or held when compressed.
Status ReadPathForExport(ExportRead& read, const std::string& path, const std::string& choice,
                         const LoadOptions& options, SeriesCatalog& catalog, const Progress& progress = {},
                         std::vector<std::string>* warnings = nullptr);

// The files of series' volume (from 1; LoadOptions::volume), or why they cannot be had:
// SeveralVolumes when volume is 0 and the series holds several ("series 3 holds 10 volumes"),
// or names none of them ("no volume 12 among the 10 of series 3"); Refused when the volume
// holds another count of images than the first (DiscoveredSeries::VolumeProblem).
Status ChooseVolume(const DiscoveredSeries& series, int32_t volume, SliceFiles& files);

// The series of catalog that choice names (see LoadPath); null when it names none, or when it is
// empty and the catalog does not hold exactly one.
const DiscoveredSeries* ChooseSeries(const SeriesCatalog& catalog, const std::string& choice);
