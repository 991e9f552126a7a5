#include "ConvertCommand.h"

#include "CliLoad.h"
#include "CliOptions.h"
#include "ConvertPath.h"
#include "export/ExportDataSize.h"
#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
#include "export/Traw3DFileName.h"
#include "export/VolumeSliceSource.h"
#include "stream/ScannedSliceSource.h"
#include "volume/TVolume.h"

ConvertCommand::ConvertCommand()
    : CliCommand("convert", "Loads the series in FOLDER and exports it as the window does, into OUT.traw3D_ss"
                            " (OUT when it ends so).")
{
    line_.Positional("FOLDER", series_.path);
    line_.Positional("OUT", out_);
    line_.Value("--clip", "X0:X1,Y0:Y1,Z0:Z1", "the clipping box in inclusive voxel indices (default: the whole volume)",
                ClipBoxNumbers(clip_));
    line_.Value("--size", "NX", "output voxels along x, a fifth of the full-resolution count to all (default: all)",
                WholeNumber(size_));
    line_.Flag("--flip", "reverses the slice order", flip_);
    line_.Flag("--nrrd", "also writes OUT.traw3D_ss.nhdr, a detached NRRD header", nrrd_);
    line_.Flag("--stream",
               "never holds the volume: reads the series once for its value range, then again a few slices at a time"
               " (same file, same lines)",
               stream_);
    SliceOrderOption(line_, series_.order);
    SeriesOption(line_, series_.series);
}

CommandEnd ConvertCommand::Run()
{
    if (!stream_ && !StreamsByDefault(series_.path)) {
        TVolume volume;
        if (const std::optional<CommandEnd> failed = LoadForCli(volume, series_))
            return *failed;
        VolumeSliceSource slices(volume);
        return Export(slices);
    }
    SeriesScan scan;
    if (const std::optional<CommandEnd> failed = ScanForCli(scan, series_))
        return *failed;
    ScannedSliceSource files(scan);
    return Export(files);
}

CommandEnd ConvertCommand::RunOn(const DiscoveredSeries& series, int32_t workers)
{
    series_.found = &series;
    series_.workers = workers;
    stream_ = true;
    return Run();
}

CommandEnd ConvertCommand::Export(SliceSource& source)
{
    const VolumeGeometry geometry = source.geometry();
    const ClipBox box = clip_.value_or(WholeClipBox(geometry.counts));
    const Status clip = CheckClipBox(box, geometry.counts);
    if (!clip.ok())
        return UsageError(clip.message());
    AxisCounts fullResolution;
    const Status exportable = FullResolutionCounts(geometry, box, fullResolution);
    if (!exportable.ok())
        return ExitStatusFor(exportable, Origin::Core);
    const SliderRange range = ExportSliderRange(fullResolution.x);
    const int size = size_.value_or(range.maximum);
    if (size < range.minimum || size > range.maximum)
        return UsageError("--size " + std::to_string(size) + " lies outside " + std::to_string(range.minimum) + ":" +
                          std::to_string(range.maximum));
    const AxisCounts outputCounts = OutputCountsAt(fullResolution, size);
    if (nrrd_ && (outputCounts.x == 0 || outputCounts.y == 0 || outputCounts.z == 0))
        return UsageError("--nrrd needs at least one output voxel on every axis");

    PrintFullResolutionLine(fullResolution);
    const std::string path = WithTraw3DExtension(out_);
    ExportOptions options;
    options.nrrdHeader = nrrd_;
    options.workers = series_.workers;
    return ExitStatusFor(ExportVolume(source, box, outputCounts, flip_, path, options), Origin::Core);
}
