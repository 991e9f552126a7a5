/*
 * Leads a path and a choice to one load, scan or export read. The three entry points differ only
 * in the callbacks they hand to Resolve, which first tries the path as one plain folder and, when
 * that answers NotOneSeries, searches it, picks a series and a volume, and calls the reader again
 * with a list of files. The headers gathered by the first attempt go on to the search. The
 * caller's catalog is shared by all steps, and the chosen series is a pointer into it.
 */
#include "discovery/PathSeries.h"

#include "discovery/DiscoverSeries.h"
#include "report/DiagPrintf.h"
#include "series/LoadSeries.h"

#include <functional>

namespace {
// What LoadPath and ScanPath share: the plain folder first, then discovery and the choice.
Status Resolve(const std::string& path, const std::string& choice, const LoadOptions& options,
               SeriesCatalog& catalog, const std::function<Status(const LoadOptions&)>& loadFolder,
               const std::function<Status(const SliceFiles&)>& loadFiles, const std::function<void()>& empty)
{
    // Cleared before anything else, so that a catalog from an earlier call never passes for this
    // one's when the plain folder settles the matter.
    catalog = SeriesCatalog();
    HeadersByPath read;
    // A plain folder is one volume: a later one is for discovery to refuse.
    if (options.volume <= 1) {
        // A copy takes these settings because the loadFiles callbacks use the caller's options: a
        // chosen file list must not be held to onlyOneFlatSeries.
        LoadOptions plain = options;
        plain.onlyOneFlatSeries = true;
        plain.headersLeft = &read;
        const Status folder = loadFolder(plain);
        // Only NotOneSeries leads on to the search. Success is final, and so is every other
        // failure, which the caller gets as it came.
        if (folder.code() != StatusCode::NotOneSeries)
            return folder;
    }
    // Runs after the plain attempt, or straight away when volume is 2 or more; read is then empty.
    catalog = DiscoverSeries(path, options.workers, &read);
    if (catalog.series.empty()) {
        // Lets the caller drop the slices of its volume before the failure is reported; for a scan
        // it does nothing.
        empty();
        DiagPrintf("no file exist\n");
        return Status::Failure(StatusCode::NoInput, "no file exist").Printed();
    }
    // Points into catalog.series, so the catalog must stay unchanged while chosen is in use.
    const DiscoveredSeries* chosen = ChooseSeries(catalog, choice);
    if (chosen == nullptr)
        return Status::Failure(StatusCode::SeveralSeries,
                               choice.empty() ? std::to_string(catalog.series.size()) + " series found in " + path
                                              : "no series " + choice + " among the " +
                                                    std::to_string(catalog.series.size()) + " found in " + path);
    SliceFiles files;
    const Status volume = ChooseVolume(*chosen, options.volume, files);
    return volume.ok() ? loadFiles(files) : volume;
}
}  // namespace

Status ChooseVolume(const DiscoveredSeries& series, int32_t volume, SliceFiles& files)
{
    const int32_t volumes = series.volumeCount();
    const std::string named = "series " + std::to_string(series.index);
    // 0 means that no volume was named. That is enough for a series of one volume, while a run
    // needs a number.
    if (volume == 0 && volumes > 1)
        return Status::Failure(StatusCode::SeveralVolumes, named + " holds " + std::to_string(volumes) + " volumes");
    // Keeps the index below within the run: of 10 volumes, 11 and -1 are both refused here.
    if (volume > volumes || volume < 0)
        return Status::Failure(StatusCode::SeveralVolumes, "no volume " + std::to_string(volume) + " among the " +
                                                               std::to_string(volumes) + " of " + named);
    // From the caller's count from 1 to an index from 0: volume 3 is index 2. A 0 that gets this
    // far belongs to a series of one volume.
    const int32_t chosen = volume > 0 ? volume - 1 : 0;
    const std::string problem = series.VolumeProblem(chosen);
    if (!problem.empty())
        return Status::Failure(StatusCode::Refused, "cannot load the series: " + problem);
    // Set only once every check has passed; on a refusal files keeps what it held.
    files = series.files(chosen);
    return Status::Ok();
}

const DiscoveredSeries* ChooseSeries(const SeriesCatalog& catalog, const std::string& choice)
{
    // Without a choice a lone series is taken, but of two or more none is guessed.
    if (choice.empty())
        return catalog.series.size() == 1 ? &catalog.series.front() : nullptr;
    for (const DiscoveredSeries& series : catalog.series) {
        // The index is compared as text: "2" finds series 2, "02" finds nothing. The first match
        // in the catalog's order wins.
        if (std::to_string(series.index) == choice || (!series.uid.empty() && series.uid == choice))
            return &series;
    }
    return nullptr;
}

Status LoadPath(TVolume& volume, const std::string& path, const std::string& choice, const LoadOptions& options,
                SeriesCatalog& catalog, const Progress& progress, std::vector<std::string>* warnings)
{
    return Resolve(
        path, choice, options, catalog,
        [&](const LoadOptions& plain) { return LoadSeries(volume, path, plain, progress, warnings); },
        [&](const SliceFiles& files) { return LoadSeries(volume, files, options, progress, warnings); },
        [&] { volume.ReleaseSlices(); });
}

Status ScanPath(SeriesScan& scan, const std::string& path, const std::string& choice, const LoadOptions& options,
                SeriesCatalog& catalog, const Progress& progress, std::vector<std::string>* warnings)
{
    return Resolve(
        path, choice, options, catalog,
        [&](const LoadOptions& plain) { return ScanSeries(scan, path, plain, progress, warnings); },
        [&](const SliceFiles& files) { return ScanSeries(scan, files, options, progress, warnings); }, [] {});
}

Status ReadPathForExport(ExportRead& read, const std::string& path, const std::string& choice,
                         const LoadOptions& options, SeriesCatalog& catalog, const Progress& progress,
                         std::vector<std::string>* warnings)
{
    return Resolve(
        path, choice, options, catalog,
        [&](const LoadOptions& plain) { return ReadForExport(read, path, plain, progress, warnings); },
        [&](const SliceFiles& files) { return ReadForExport(read, files, options, progress, warnings); },
        [&] { read.volume.ReleaseSlices(); });
}
