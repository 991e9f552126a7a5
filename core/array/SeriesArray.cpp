/*
 * Loads a series and derives its affine, sidecar and diffusion tables from the first volume's
 * grid. LoadSeriesArray fills the volumes, then Describe works on them in place.
 */
#include "array/SeriesArray.h"

#include "export/RescaleValues.h"
#include "sidecar/BidsSidecar.h"
#include "sidecar/ExportSidecar.h"

namespace {
std::optional<std::pair<double, double>> SharedRescale(const WholeSeries& whole)
{
    // front() needs at least one volume, so this runs only after a successful load.
    const SeriesAttributes& first = whole.volumes.front()->attributes;
    if (!first.hasRescale)
        return std::nullopt;
    for (const auto& volume : whole.volumes) {
        // The flag covers slices within a volume, SameRescale compares volumes: slopes 1, 1 and 2
        // give no shared pair.
        if (!volume->attributes.rescaleUniform || !SameRescale(volume->attributes, first))
            return std::nullopt;
    }
    return std::make_pair(first.rescaleSlope, first.rescaleIntercept);
}

Status Describe(SeriesArray& array, bool rescaled, bool identity)
{
    WholeSeries& whole = array.whole;
    // Read before RescaleVolume gets the volumes, so the pair describes them as loaded.
    array.rescale = SharedRescale(whole);
    if (rescaled) {
        for (const auto& volume : whole.volumes) {
            const Status done = RescaleVolume(*volume);
            if (!done.ok())
                return done;
        }
    }
    const TVolume& first = *whole.volumes.front();
    array.affine = SourceGridAffine(first);
    array.sidecar = BidsSidecarText(SourceGridSidecarVolume(first, whole.headers), identity);
    const std::optional<ExportPlacement> placement = SourceGridPlacement(first);
    if (placement && !whole.gradients.empty())
        array.diffusion = FslDiffusionTables(whole.gradients, *placement);
    return Status::Ok();
}
}  // namespace

Status LoadSeriesArray(SeriesArray& array, const std::string& path, const std::string& choice,
                       const LoadOptions& options, bool rescaled, bool identity, SeriesCatalog& catalog)
{
    array = SeriesArray();
    Status loaded = LoadWholeSeries(array.whole, path, choice, options, catalog);
    if (loaded.ok())
        loaded = Describe(array, rescaled, identity);
    // Describe can fail with some volumes already rescaled; the reset keeps such a mix from the
    // caller.
    if (!loaded.ok())
        array = SeriesArray();
    return loaded;
}
