#include "ConvertSeries.h"

#include "export/ExportDataSize.h"
#include "export/ExportPitches.h"
#include "export/ExportPlan.h"
#include "export/ExportVolume.h"
#include "export/VolumeSliceSource.h"
#include "report/DiagPrintf.h"
#include "sidecar/BidsSidecar.h"
#include "sidecar/ExportSidecar.h"
#include "sidecar/SidecarFile.h"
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

// The BIDS sidecar beside a NIfTI file, unless --no-sidecar: its path, put in place, or how it failed.
Status WriteSidecarOf(const PlannedExport& planned, const SeriesAttributes& attributes,
                      const std::vector<SliceHeader>& headers, const ExportArguments& arguments,
                      std::vector<std::string>& files)
{
    if (planned.plan.format != ExportFormat::Nifti || arguments.noSidecar)
        return Status::Ok();
    const std::string path = SidecarPathOf(planned.plan.path);
    const SidecarVolume volume = SidecarVolumeOf(planned.plan, attributes, headers);
    const Status written = WriteSidecar(path, BidsSidecarText(volume, arguments.sidecarIdentity));
    if (written.ok())
        files.push_back(path);
    return written;
}

CommandEnd Export(SliceSource& source, const std::vector<SliceHeader>& headers, const std::string& out,
                  const ExportArguments& arguments, int32_t workers, std::vector<std::string>* written)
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
    Status exported = ExportVolume(source, planned, run);
    std::vector<std::string> files = planned.plan.files;
    if (exported.ok())
        exported = WriteSidecarOf(planned, source.attributes(), headers, arguments, files);
    const ExitStatus end = ExitStatusFor(exported, Origin::Core);
    if (end == kExitSuccess && written != nullptr)
        *written = files;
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
    if (arguments.stream)
        read.headers = SliceHeadersOf(read.scan.files, read.scan.images);
    if (read.held) {
        VolumeSliceSource slices(read.volume);
        return Export(slices, read.headers, out, arguments, series.workers, written);
    }
    ScannedSliceSource files(read.scan);
    return Export(files, read.headers, out, arguments, series.workers, written);
}
