#include "ConvertSeries.h"

#include "discovery/ConvertPath.h"
#include "export/ExportDataSize.h"
#include "export/ExportGeometry.h"
#include "export/ExportPitches.h"
#include "export/NiftiFileName.h"
#include "export/Traw3DFileName.h"
#include "export/VolumeSliceSource.h"
#include "report/DiagPrintf.h"
#include "stream/ScannedSliceSource.h"
#include "volume/TVolume.h"

namespace {
CommandEnd Export(SliceSource& source, const std::string& out, const ExportArguments& arguments, int32_t workers)
{
    VolumeGeometry geometry = source.geometry();
    const ClipBox box = arguments.clip.value_or(WholeClipBox(geometry.counts));
    const Status clip = CheckClipBox(box, geometry.counts);
    if (!clip.ok())
        return UsageError(clip.message());
    const ExportPitchChoice pitches = ChooseExportPitches(geometry.pitches, arguments.pitches);
    geometry.pitches = pitches.pitches;
    AxisCounts fullResolution;
    const Status exportable = FullResolutionCounts(geometry, box, fullResolution);
    if (!exportable.ok())
        return ExitStatusFor(exportable, Origin::Core);
    const SliderRange range = ExportSliderRange(fullResolution.x);
    const int size = arguments.size.value_or(range.maximum);
    if (size < range.minimum || size > range.maximum)
        return UsageError("--size " + std::to_string(size) + " lies outside " + std::to_string(range.minimum) + ":" +
                          std::to_string(range.maximum));
    const AxisCounts outputCounts = OutputCountsAt(fullResolution, size);
    const bool emptyAxis = outputCounts.x == 0 || outputCounts.y == 0 || outputCounts.z == 0;
    const bool nifti = arguments.nifti || IsNiftiPath(out);
    if (arguments.nrrd && nifti)
        return UsageError("--nrrd describes a traw3D_ss file, not a NIfTI OUT");
    if (arguments.nrrd && emptyAxis)
        return UsageError("--nrrd needs at least one output voxel on every axis");
    if (nifti && emptyAxis)
        return UsageError("a NIfTI OUT needs at least one output voxel on every axis");

    if (pitches.warning)
        DiagPrintf("%s\n", pitches.warning->c_str());
    PrintFullResolutionLine(fullResolution);
    ExportOptions options;
    options.format = nifti ? ExportFormat::Nifti : ExportFormat::Traw3D;
    options.values = arguments.values;
    options.pitches = pitches.pitches;
    options.nrrdHeader = arguments.nrrd;
    options.workers = workers;
    const std::string path = nifti ? WithNiftiExtension(out) : WithTraw3DExtension(out);
    return ExitStatusFor(ExportVolume(source, box, outputCounts, arguments.flip, path, options), Origin::Core);
}
}  // namespace

CommandEnd ConvertSeries(const SeriesArguments& series, const std::string& out, const ExportArguments& arguments)
{
    if (!arguments.stream && !StreamsByDefault(series.path)) {
        TVolume volume;
        if (const std::optional<CommandEnd> failed = LoadForCli(volume, series))
            return *failed;
        VolumeSliceSource slices(volume);
        return Export(slices, out, arguments, series.workers);
    }
    SeriesScan scan;
    if (const std::optional<CommandEnd> failed = ScanForCli(scan, series))
        return *failed;
    ScannedSliceSource files(scan);
    return Export(files, out, arguments, series.workers);
}
