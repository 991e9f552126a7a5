#pragma once

#include "report/Progress.h"
#include "report/Status.h"
#include "series/LoadOptions.h"
#include "series/SliceFiles.h"

#include <string>
#include <vector>

struct SeriesScan;
struct TVolume;

// The one run behind LoadSeries and ScanSeries: with a null scan it loads the folder into
// volume; with a scan it goes through the same steps and lines, keeping each file's values
// only while it is read, and gives volume the series' geometry and value range but no slices
// (unless options.holdCompressed turns the scan into a load).
Status RunSeriesLoad(TVolume& volume, const std::string& folder, const LoadOptions& options, const Progress& progress,
                     std::vector<std::string>* warnings, SeriesScan* scan);
// The same over files already listed (by series discovery): no folder is listed.
Status RunSeriesLoad(TVolume& volume, const SliceFiles& files, const LoadOptions& options, const Progress& progress,
                     std::vector<std::string>* warnings, SeriesScan* scan);
