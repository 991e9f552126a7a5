#include "export/ExportVolume.h"

#include "export/ExportWriter.h"
#include "export/RescaledSliceSource.h"
#include "export/TrilinearResampler.h"
#include "export/VolumeSliceSource.h"
#include "output/FreeSpace.h"
#include "report/DiagPrintf.h"
#include "report/StringPrintf.h"
#include "work/SlicePipeline.h"
#include "work/WorkerCount.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {
Status Report(const Status& failure, bool afterProgress)
{
    DiagPrintf("%s%s\n", afterProgress ? "\n" : "", failure.message().c_str());
    return failure.Printed();
}

Status CancelStatus()
{
    return Status::Failure(StatusCode::Cancelled, "export cancelled");
}

// Whether the files fit into the free space of the target's file system.
Status CheckRoom(const std::string& path, const ExportWriter& writer)
{
    const Status room = CheckFreeSpace(path, writer.RoomNeeded());
    if (!room.ok())
        return Status::Failure(StatusCode::Refused, "cannot export: " + room.message());
    return room;
}

void Warn(const std::string& warning, bool afterProgress, const ExportRun& run)
{
    DiagPrintf("%s%s\n", afterProgress ? "\n" : "", warning.c_str());
    if (run.warnings != nullptr)
        run.warnings->push_back(warning);
}
}  // namespace

Status ExportVolume(const TVolume& volume, const ClipBox& box, const AxisCounts& outputCounts, bool flipStackOrder,
                    const std::string& path, const ExportOptions& options)
{
    VolumeSliceSource source(volume);
    return ExportVolume(source, box, outputCounts, flipStackOrder, path, options);
}

Status ExportVolume(SliceSource& source, const ClipBox& box, const AxisCounts& outputCounts, bool flipStackOrder,
                    const std::string& path, const ExportOptions& options)
{
    VolumeGeometry geometry = source.geometry();
    if (options.pitches)
        geometry.pitches = *options.pitches;
    ExportTarget target;
    target.path = path;
    target.format = options.format;
    target.nrrdHeader = options.nrrdHeader;
    target.values = options.values;
    return ExportVolume(source,
                        PlanExportOfCounts(geometry, source.attributes(), box, outputCounts, flipStackOrder, target),
                        options);
}

Status ExportVolume(const TVolume& volume, const PlannedExport& planned, const ExportRun& run)
{
    VolumeSliceSource source(volume);
    return ExportVolume(source, planned, run);
}

Status ExportVolume(SliceSource& source, const PlannedExport& planned, const ExportRun& run)
{
    if (!planned.status.ok())
        return Report(planned.status, false);
    const ExportPlan& plan = planned.plan;
    const AxisCounts& outputCounts = plan.counts;
    const std::unique_ptr<ExportWriter> file = NewExportWriter(plan);
    const Status room = CheckRoom(plan.path, *file);
    if (!room.ok())
        return Report(room, false);
    for (const std::string& warning : plan.warnings)
        Warn(warning, false, run);
    DiagPrintf("resolution (%d %d %d)\n", outputCounts.x, outputCounts.y, outputCounts.z);
    DiagPrintf("rate       (%f %f %f)\n", plan.rates.x, plan.rates.y, plan.rates.z);
    DiagPrintf("pitch      (%f %f %f)\n", plan.pitches.x, plan.pitches.y, plan.pitches.z);

    // Rescaled values are the source's, each slice rescaled as it is first needed.
    RescaledSliceSource rescaled(source, plan.rescaleSlope, plan.rescaleIntercept);
    SliceSource& values = plan.values == ExportValues::Rescaled ? rescaled : source;

    // Output slices are computed on the workers, a few ahead of this thread, which writes
    // them in file order as they come. Scratch for each worker.
    const size_t sliceSamples = static_cast<size_t>(outputCounts.x) * static_cast<size_t>(outputCounts.y);
    const int workers = outputCounts.z > 0 ? (run.workers > 0 ? run.workers : CoreCount()) : 0;
    TrilinearResampler resampler;
    std::vector<std::unique_ptr<double[]>> scratch;
    bool prepared = resampler.Prepare(values, plan.box, outputCounts, plan.rates);
    for (int worker = 0; prepared && worker < workers; ++worker) {
        scratch.push_back(resampler.NewScratch());
        prepared = scratch.back() != nullptr;
    }
    SlicePipeline pipeline(outputCounts.z, 2 * sliceSamples, workers,
                           [&](int worker, int32_t first, int32_t count, unsigned char* const* samples) {
                               int32_t slices[TrilinearResampler::kMaxSlicesAtOnce];
                               for (int32_t j = 0; j < count; ++j)
                                   slices[j] = plan.flip ? outputCounts.z - 1 - (first + j) : first + j;
                               resampler.ResampleSlices(slices, count, scratch[static_cast<size_t>(worker)].get(),
                                                        samples);
                           });
    if (!prepared || (workers > 0 && !pipeline.Start()))
        return Report(Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory"), false);

    Status result = file->Begin();
    if (!result.ok())
        return Report(result, false);
    for (int32_t i = 0; i < outputCounts.z; ++i) {
        if (run.progress.Cancelled())
            return Report(CancelStatus(), i > 0);
        const unsigned char* samples = pipeline.Wait(i);
        // A slice that could not be computed has left the source's failure.
        result = values.failure();
        if (result.ok())
            result = file->WriteSamples(samples, sliceSamples);
        pipeline.Release(i);
        if (!result.ok())
            return Report(result, i > 0);
        DiagPrintf("(%d/%d)done ", i, outputCounts.z);
        run.progress.Report(i + 1, outputCounts.z);
    }
    if (run.progress.Cancelled())
        return Report(CancelStatus(), outputCounts.z > 0);
    // Until every file is complete none replaces an old one.
    result = file->Finish();
    if (result.ok())
        result = file->Commit();
    if (!result.ok())
        return Report(result, outputCounts.z > 0);
    if (const int64_t clamped = resampler.ClampedSamples())
        Warn(StringPrintf("warning: %lld samples lay outside -32768..32767 and were clamped to it",
                          static_cast<long long>(clamped)),
             outputCounts.z > 0, run);
    return result;
}
