#include "ConvertSeries.h"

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
    choices.grid = arguments.grid;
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
    case ExportRule::SourceGridSize:
        return arguments.grid ? "--size resamples: it takes --grid cubic, not --grid source"
                              : "--size resamples: it takes --grid cubic";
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
    const PlannedGrid grid = PlanExportGrid(geometry, arguments.clip, source.attributes());
    if (grid.refusedBy == ExportRule::ClipBox)
        return UsageError(grid.status.message());
    if (!grid.status.ok())
        return ExitStatusFor(grid.status, Origin::Core);
    const PlannedExport planned = PlanExport(grid.grid, source.attributes(), ChoicesOf(out, arguments));
    if (const std::optional<std::string> problem = UsageProblem(planned, grid.grid, arguments))
        return UsageError(*problem);

    if (pitches.warning)
        DiagPrintf("%s\n", pitches.warning->c_str());
    // The export size dialog's line, of the grid it offers.
    if (planned.plan.grid == ExportGridKind::Cubic)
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
    // Streamed unless asked otherwise: the headers tell whether the files are compressed, and
    // those are held rather than decoded again while the export runs.
    ExportRead read;
    if (arguments.stream) {
        if (const std::optional<CommandEnd> failed = ScanForCli(read.scan, series))
            return *failed;
    } else if (const std::optional<CommandEnd> failed = ReadForCli(read, series)) {
        return *failed;
    }
    if (read.held) {
        VolumeSliceSource slices(read.volume);
        return Export(slices, out, arguments, series.workers, written);
    }
    ScannedSliceSource files(read.scan);
    return Export(files, out, arguments, series.workers, written);
}
