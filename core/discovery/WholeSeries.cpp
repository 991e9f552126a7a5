/*
 * Loads a series into one block, first as a single volume through LoadPath. When that stops
 * because the series is a run and no volume was named, LoadRun loads each volume in turn, using
 * the catalog LoadPath filled. Any failure empties the result.
 */
#include "discovery/WholeSeries.h"

#include "discovery/PathSeries.h"
#include "series/LoadSeries.h"

namespace {
// Pitches are compared exactly, without a tolerance.
bool SameGrid(const TVolume& a, const TVolume& b)
{
    return a.width == b.width && a.height == b.height && a.depth == b.depth && a.pitchX == b.pitchX &&
           a.pitchY == b.pitchY && a.pitchZ == b.pitchZ;
}

// Every volume of run, each into its place in one block.
Status LoadRun(WholeSeries& whole, const DiscoveredSeries& run, const LoadOptions& options)
{
    // All volumes are chosen before the first is loaded, so a run with an unfit volume is refused
    // before any load starts.
    std::vector<SliceFiles> files(static_cast<size_t>(run.volumeCount()));
    for (int32_t volume = 0; volume < run.volumeCount(); ++volume) {
        const Status chosen = ChooseVolume(run, volume + 1, files[static_cast<size_t>(volume)]);
        if (!chosen.ok())
            return chosen;
    }
    // One place serves every load of the run: it carries the block from volume to volume, so it
    // must outlive the loop.
    RunPlace place;
    place.volumes = run.volumeCount();
    for (place.volume = 0; place.volume < place.volumes; ++place.volume) {
        LoadOptions placed = options;
        placed.run = &place;
        // Only the first volume's load gets the list, which keeps it to one volume's slices.
        placed.headers = place.volume == 0 ? &whole.headers : nullptr;
        auto volume = std::make_unique<TVolume>();
        const Status loaded = LoadSeries(*volume, files[static_cast<size_t>(place.volume)], placed);
        if (!loaded.ok())
            return loaded;
        if (place.volume > 0 && !SameGrid(*volume, *whole.volumes.front()))
            return AnotherGridThanTheFirst(place.volume);
        whole.volumes.push_back(std::move(volume));
    }
    whole.block = place.block;
    whole.gradients = run.Gradients();
    return Status::Ok();
}
}  // namespace

Status LoadWholeSeries(WholeSeries& whole, const std::string& path, const std::string& choice,
                       const LoadOptions& options, SeriesCatalog& catalog)
{
    whole = WholeSeries();
    LoadOptions one = options;
    one.oneBlock = true;
    one.headers = &whole.headers;
    auto volume = std::make_unique<TVolume>();
    Status loaded = LoadPath(*volume, path, choice, one, catalog);
    if (loaded.ok()) {
        whole.block = volume->slices.heldBlock();
        whole.volumes.push_back(std::move(volume));
        return loaded;
    }
    // LoadPath does not hand back its choice, so the same rule is applied again to the catalog it
    // filled.
    const DiscoveredSeries* run = ChooseSeries(catalog, choice);
    // The same code also reports a volume number the run lacks, such as 12 of 10; testing for 0
    // keeps that a failure.
    if (loaded.code() == StatusCode::SeveralVolumes && options.volume == 0 && run != nullptr &&
        run->volumeCount() > 1)
        loaded = LoadRun(whole, *run, options);
    if (!loaded.ok())
        whole = WholeSeries();
    return loaded;
}
