#include "ConvertSeries.h"

#include "export/ExportDataSize.h"
#include "export/ExportPitches.h"
#include "export/ExportPlan.h"
#include "export/ExportVolume.h"
#include "export/NiftiFileName.h"
#include "report/DiagPrintf.h"
#include "sidecar/BidsSidecar.h"
#include "sidecar/ExportSidecar.h"
#include "sidecar/SidecarFile.h"
#include "stream/ReadSliceSource.h"
#include "stream/VolumeRunExport.h"
#include "volume/TVolume.h"
#include "CliLoad.h"
#include "discovery/PathSeries.h"

#include <functional>
#include <memory>
#include <optional>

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
    case ExportRule::SourceGridSize:
        return arguments.grid ? "--size resamples: it takes --grid cubic, not --grid source"
                              : "--size resamples: it takes --grid cubic";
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
    const std::string path = BesideNifti(planned.plan.path, ".json");
    const SidecarVolume volume = SidecarVolumeOf(planned.plan, attributes, headers);
    const Status written = WriteSidecar(path, BidsSidecarText(volume, arguments.sidecarIdentity));
    if (written.ok())
        files.push_back(path);
    return written;
}

// Plans the export of source's grid (the first volume's, for a run) as the line asks, with
// every volume of run when given, and runs write with the plan; usage errors first. Then the
// sidecar, of headers (the first volume's slices).
CommandEnd PlanAndExport(SliceSource& source, const std::vector<SliceHeader>& headers, const std::string& out,
                         const ExportArguments& arguments, const DiscoveredSeries* run,
                         std::vector<std::string>* written,
                         const std::function<Status(const PlannedExport& planned)>& write)
{
    VolumeGeometry geometry = source.geometry();
    const ExportPitchChoice pitches = ChooseExportPitches(geometry.pitches, arguments.pitches);
    geometry.pitches = pitches.pitches;
    const PlannedGrid grid = PlanExportGrid(geometry, arguments.clip, source.attributes());
    if (grid.refusedBy == ExportRule::ClipBox)
        return UsageError(grid.status.message());
    if (!grid.status.ok())
        return ExitStatusFor(grid.status, Origin::Core);
    ExportChoices choices = ChoicesOf(out, arguments);
    if (run != nullptr)
        ChooseWholeRun(choices, *run);
    const PlannedExport planned = PlanExport(grid.grid, source.attributes(), choices);
    if (const std::optional<std::string> problem = UsageProblem(planned, grid.grid, arguments))
        return UsageError(*problem);

    if (pitches.warning)
        DiagPrintf("%s\n", pitches.warning->c_str());
    // The export size dialog's line, of the grid it offers.
    if (planned.plan.grid == ExportGridKind::Cubic)
        PrintFullResolutionLine(grid.grid.fullResolution);
    // What the source says is kept: a run's first volume is let go while the file is written.
    const SeriesAttributes attributes = source.attributes();
    Status exported = write(planned);
    std::vector<std::string> files = planned.plan.files;
    if (exported.ok())
        exported = WriteSidecarOf(planned, attributes, headers, arguments, files);
    const ExitStatus end = ExitStatusFor(exported, Origin::Core);
    if (end == kExitSuccess && written != nullptr)
        *written = files;
    return end;
}

// The headers of what was read, slice by slice.
std::vector<SliceHeader> HeadersOf(const ExportRead& read)
{
    if (!read.headers.empty() || read.held)
        return read.headers;
    return SliceHeadersOf(read.scan.files, read.scan.images);
}

// A run of volumes into one 4-D NIfTI file: each volume read (and its lines printed) in turn,
// the first before the plan, which its grid makes, the others while the file is written.
CommandEnd ConvertRun(const DiscoveredSeries& run, const SeriesArguments& series, const std::string& out,
                      const ExportArguments& arguments, std::vector<std::string>* written)
{
    const LoadOptions options = LoadOptionsFor(series);
    auto first = std::make_unique<ExportRead>();
    if (const std::optional<CommandEnd> failed =
            EndOfLoad(ReadRunVolume(*first, run, 1, options, arguments.stream), SeriesCatalog()))
        return *failed;
    auto firstSource = std::make_unique<ReadSliceSource>(*first);
    const std::vector<SliceHeader> headers = HeadersOf(*first);
    ExportRun exportRun;
    exportRun.workers = series.workers;
    return PlanAndExport(firstSource->source(), headers, out, arguments, &run, written,
                         [&](const PlannedExport& planned) {
                             // The first volume is let go once written: one volume is held at a time.
                             const VolumeInHand inHand{1, &firstSource->source(), [&] {
                                                           firstSource.reset();
                                                           first.reset();
                                                       }};
                             return ExportRunVolumes(run, options, arguments.stream, planned, exportRun, inHand);
                         });
}
}  // namespace

CommandEnd ConvertSeries(const SeriesArguments& series, const std::string& out, const ExportArguments& arguments,
                         std::vector<std::string>* written)
{
    // Streamed unless asked otherwise: the headers tell whether the files are compressed, and
    // those are held rather than decoded again while the export runs.
    ExportRead read;
    SeriesCatalog catalog;
    const Status loaded = ReadForCli(read, series, arguments.stream, catalog);
    // A run of volumes, none chosen, goes into one NIfTI file; other formats hold one volume.
    if (loaded.code() == StatusCode::SeveralVolumes && series.volume == 0 &&
        (arguments.nifti || IsNiftiPath(out))) {
        const DiscoveredSeries* run = series.found != nullptr ? series.found : ChooseSeries(catalog, series.series);
        if (run != nullptr && run->volumeCount() > 1)
            return ConvertRun(*run, series, out, arguments, written);
    }
    if (const std::optional<CommandEnd> failed = EndOfLoad(loaded, catalog))
        return *failed;
    ReadSliceSource source(read);
    ExportRun run;
    run.workers = series.workers;
    return PlanAndExport(source.source(), HeadersOf(read), out, arguments, nullptr, written,
                         [&](const PlannedExport& planned) { return ExportVolume(source.source(), planned, run); });
}
