#include "ConvertSeries.h"

#include "discovery/ConvertPath.h"
#include "export/ExportDataSize.h"
#include "export/ExportPitches.h"
#include "export/ExportPlan.h"
#include "export/ExportVolume.h"
#include "export/VolumeSliceSource.h"
#include "report/DiagPrintf.h"
#include "stream/ScannedSliceSource.h"
#include "volume/TVolume.h"

namespace {
ExportChoices ChoicesOf(const std::string& out, const ExportArguments& arguments)
{
    ExportChoices choices;
    choices.size = arguments.size;
    choices.flip = arguments.flip;
    choices.out = out;
    if (arguments.nifti)
        choices.format = ExportFormat::Nifti;
    choices.nrrdHeader = arguments.nrrd;
    choices.values = arguments.values;
    choices.gzipLevel = arguments.gzipLevel;
    return choices;
}

// A refusal of what the line asked, in the line's words; nothing for a refusal of the series
// or of its file, which the export prints as its own line.
std::optional<std::string> UsageProblem(const PlannedExport& planned, const ExportGrid& grid,
                                        const ExportArguments& arguments)
{
    switch (planned.refusedBy) {
    case ExportRule::Size:
        return "--size " + std::to_string(arguments.size.value_or(grid.sizes.maximum)) + " lies outside " +
               std::to_string(grid.sizes.minimum) + ":" + std::to_string(grid.sizes.maximum);
    case ExportRule::NrrdOfNifti:
        return "--nrrd describes a traw3D_ss file, not a NIfTI OUT";
    case ExportRule::NrrdEmptyAxis:
        return "--nrrd needs at least one output voxel on every axis";
    case ExportRule::NiftiEmptyAxis:
        return "a NIfTI OUT needs at least one output voxel on every axis";
    default:
        return std::nullopt;
    }
}

CommandEnd Export(SliceSource& source, const std::string& out, const ExportArguments& arguments, int32_t workers,
                  std::vector<std::string>* written)
{
    VolumeGeometry geometry = source.geometry();
    const ExportPitchChoice pitches = ChooseExportPitches(geometry.pitches, arguments.pitches);
    geometry.pitches = pitches.pitches;
    const PlannedGrid grid = PlanExportGrid(geometry, arguments.clip);
    if (grid.refusedBy == ExportRule::ClipBox)
        return UsageError(grid.status.message());
    if (!grid.status.ok())
        return ExitStatusFor(grid.status, Origin::Core);
    const PlannedExport planned = PlanExport(grid.grid, source.attributes(), ChoicesOf(out, arguments));
    if (const std::optional<std::string> problem = UsageProblem(planned, grid.grid, arguments))
        return UsageError(*problem);

    if (pitches.warning)
        DiagPrintf("%s\n", pitches.warning->c_str());
    PrintFullResolutionLine(grid.grid.fullResolution);
    ExportRun run;
    run.workers = workers;
    const ExitStatus end = ExitStatusFor(ExportVolume(source, planned, run), Origin::Core);
    if (end == kExitSuccess && written != nullptr)
        *written = planned.plan.files;
    return end;
}
}  // namespace

CommandEnd ConvertSeries(const SeriesArguments& series, const std::string& out, const ExportArguments& arguments,
                         std::vector<std::string>* written)
{
    if (!arguments.stream && !StreamsByDefault(series.path)) {
        TVolume volume;
        if (const std::optional<CommandEnd> failed = LoadForCli(volume, series))
            return *failed;
        VolumeSliceSource slices(volume);
        return Export(slices, out, arguments, series.workers, written);
    }
    SeriesScan scan;
    if (const std::optional<CommandEnd> failed = ScanForCli(scan, series))
        return *failed;
    ScannedSliceSource files(scan);
    return Export(files, out, arguments, series.workers, written);
}
