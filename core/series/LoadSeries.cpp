/*
 * Brings three ways of asking for a load to one form: each ends in RunSeriesLoad with a null scan,
 * so that slices are kept. The shortest fills in default options and passes no warnings list.
 */
#include "series/LoadSeries.h"

#include "series/SeriesLoad.h"

Status LoadSeries(TVolume& volume, const std::string& folder, const Progress& progress)
{
    return LoadSeries(volume, folder, LoadOptions(), progress);
}

Status LoadSeries(TVolume& volume, const std::string& folder, const LoadOptions& options, const Progress& progress,
                  std::vector<std::string>* warnings)
{
    return RunSeriesLoad(volume, folder, options, progress, warnings, nullptr);
}

Status LoadSeries(TVolume& volume, const SliceFiles& files, const LoadOptions& options, const Progress& progress,
                  std::vector<std::string>* warnings)
{
    return RunSeriesLoad(volume, files, options, progress, warnings, nullptr);
}
