/*
 * Feeds the volumes of a run to ExportVolumes through a callback that gets one volume, writes it
 * and lets it go before returning. The callback counts volumes from 0, while ReadRunVolume and
 * VolumeInHand count from 1, hence the volume + 1 in both places.
 */
#include "stream/VolumeRunExport.h"

#include "discovery/PathSeries.h"
#include "stream/ReadSliceSource.h"

void ChooseWholeRun(ExportChoices& choices, const DiscoveredSeries& run)
{
    choices.volumes = run.volumeCount();
    choices.volumeSeconds = run.RepetitionSeconds();
    choices.gradients = run.Gradients();
}

Status ReadRunVolume(ExportRead& read, const DiscoveredSeries& run, int32_t volume, const LoadOptions& options,
                     bool stream)
{
    SliceFiles files;
    const Status chosen = ChooseVolume(run, volume, files);
    if (!chosen.ok())
        return chosen;
    return stream ? ScanSeries(read.scan, files, options) : ReadForExport(read, files, options);
}

Status ExportRunVolumes(const DiscoveredSeries& run, const LoadOptions& options, bool stream,
                        const PlannedExport& planned, const ExportRun& exportRun, const VolumeInHand& inHand)
{
    return ExportVolumes(
        [&](int32_t volume, const VolumeWrite& write) {
            if (volume + 1 == inHand.volume && inHand.source != nullptr) {
                const Status written = write(*inHand.source);
                // Runs whether or not the write succeeded; the status is returned only afterwards.
                if (inHand.release)
                    inHand.release();
                return written;
            }
            ExportRead read;
            const Status loaded = ReadRunVolume(read, run, volume + 1, options, stream);
            if (!loaded.ok())
                return loaded;
            // source refers to read, so it is declared after it and destroyed before it.
            ReadSliceSource source(read);
            return write(source.source());
        },
        planned, exportRun);
}
