#include "export/ExportVolume.h"

#include "export/ExportWriter.h"
#include "export/RescaledSliceSource.h"
#include "export/StraightenedSliceSource.h"
#include "export/TrilinearResampler.h"
#include "export/VolumeSliceSource.h"
#include "output/FreeSpace.h"
#include "report/DiagPrintf.h"
#include "report/StringPrintf.h"
#include "work/SlicePipeline.h"
#include "work/WorkerCount.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
Status Report(const Status& failure, bool afterProgress)
{
    // Progress texts have no line end, so a message that follows one needs a line break of its own
    // first.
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

bool SameGrid(const VolumeGeometry& a, const VolumeGeometry& b)
{
    return a.counts.x == b.counts.x && a.counts.y == b.counts.y && a.counts.z == b.counts.z &&
           a.pitches.x == b.pitches.x && a.pitches.y == b.pitches.y && a.pitches.z == b.pitches.z;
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

namespace {
// One volume of plan resampled from source and written to file on run's workers: output slices
// done .. done + z of total, each told as "(i/total)done ". clamped counts the samples the
// resampler clamped. afterProgress tells whether progress text came before (a failure's line
// then starts a new one).
Status WriteVolume(SliceSource& source, const ExportPlan& plan, ExportWriter& file, const ExportRun& run,
                   int32_t done, int32_t total, int64_t& clamped)
{
    const AxisCounts& outputCounts = plan.counts;
    // Uneven or tilted slices are sampled first at the places of the output slices along the
    // plan's straight grid, which the resampler then reads at rate 1 along z; rescaled values
    // are the source's, each slice rescaled as it is first needed.
    ClipBox box = plan.box;
    AxisValues rates = plan.rates;
    std::optional<StraightGrid> along;
    std::optional<StraightenedSliceSource> straightened;
    if (plan.straight && outputCounts.z > 0) {
        along = StraightGridAlong(*plan.straight, outputCounts.z, plan.rates.z);
        straightened.emplace(source, *along);
        box = along->box;
        rates.z = 1.0;
    }
    SliceSource& placed = straightened ? static_cast<SliceSource&>(*straightened) : source;
    RescaledSliceSource rescaled(placed, plan.rescaleSlope, plan.rescaleIntercept);
    SliceSource& values = plan.values == ExportValues::Rescaled ? rescaled : placed;

    // Output slices are computed on the workers, a few ahead of this thread, which writes
    // them in file order as they come. Scratch for each worker.
    const size_t sliceSamples = static_cast<size_t>(outputCounts.x) * static_cast<size_t>(outputCounts.y);
    const int workers = outputCounts.z > 0 ? (run.workers > 0 ? run.workers : CoreCount()) : 0;
    TrilinearResampler resampler;
    std::vector<std::unique_ptr<double[]>> scratch;
    bool prepared = resampler.Prepare(values, box, outputCounts, rates, plan.samples);
    for (int worker = 0; prepared && worker < workers; ++worker) {
        scratch.push_back(resampler.NewScratch());
        prepared = scratch.back() != nullptr;
    }
    SlicePipeline pipeline(outputCounts.z, SampleBytes(plan.samples) * sliceSamples, workers,
                           [&](int worker, int32_t first, int32_t count, unsigned char* const* samples) {
                               int32_t slices[TrilinearResampler::kMaxSlicesAtOnce];
                               for (int32_t j = 0; j < count; ++j)
                                   slices[j] = plan.flip ? outputCounts.z - 1 - (first + j) : first + j;
                               resampler.ResampleSlices(slices, count, scratch[static_cast<size_t>(worker)].get(),
                                                        samples);
                           });
    if (!prepared || (workers > 0 && !pipeline.Start()))
        return Report(Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory"), done > 0);
    for (int32_t i = 0; i < outputCounts.z; ++i) {
        if (run.progress.Cancelled())
            return Report(CancelStatus(), done + i > 0);
        const unsigned char* samples = pipeline.Wait(i);
        // A slice that could not be computed has left the source's failure.
        Status result = values.failure();
        if (result.ok())
            result = file.WriteSamples(samples, sliceSamples);
        pipeline.Release(i);
        if (!result.ok())
            return Report(result, done + i > 0);
        DiagPrintf("(%d/%d)done ", done + i, total);
        run.progress.Report(done + i + 1, total);
    }
    clamped += resampler.ClampedSamples();
    return Status::Ok();
}

// What every export does around the writing of its volumes: the room check and the plan's
// lines, the file begun, then writeVolumes, then every file complete and in place, and the
// clamped samples counted in a last line.
Status Export(const PlannedExport& planned, const ExportRun& run,
              const std::function<Status(ExportWriter& file, int64_t& clamped)>& writeVolumes)
{
    if (!planned.status.ok())
        return Report(planned.status, false);
    const ExportPlan& plan = planned.plan;
    const AxisCounts& outputCounts = plan.counts;
    const std::unique_ptr<ExportWriter> file = NewExportWriter(plan, run.workers);
    const Status room = CheckRoom(plan.path, *file);
    if (!room.ok())
        return Report(room, false);
    for (const std::string& warning : plan.warnings)
        Warn(warning, false, run);
    DiagPrintf("resolution (%d %d %d)\n", outputCounts.x, outputCounts.y, outputCounts.z);
    DiagPrintf("rate       (%f %f %f)\n", plan.rates.x, plan.rates.y, plan.rates.z);
    DiagPrintf("pitch      (%f %f %f)\n", plan.pitches.x, plan.pitches.y, plan.pitches.z);

    Status result = file->Begin();
    if (!result.ok())
        return Report(result, false);
    int64_t clamped = 0;
    result = writeVolumes(*file, clamped);
    if (!result.ok())
        return result;
    const bool progressed = outputCounts.z > 0;
    if (run.progress.Cancelled())
        return Report(CancelStatus(), progressed);
    // Until every file is complete none replaces an old one.
    result = file->Finish();
    if (result.ok())
        result = file->Commit();
    if (!result.ok())
        return Report(result, progressed);
    if (clamped > 0)
        Warn(StringPrintf("warning: %lld samples lay outside %s and were clamped to it",
                          static_cast<long long>(clamped), SampleRangeText(plan.samples)),
             progressed, run);
    return result;
}
}  // namespace

Status ExportVolume(SliceSource& source, const PlannedExport& planned, const ExportRun& run)
{
    return Export(planned, run, [&](ExportWriter& file, int64_t& clamped) {
        return WriteVolume(source, planned.plan, file, run, 0, planned.plan.counts.z, clamped);
    });
}

Status ExportVolumes(const std::function<Status(int32_t volume, const VolumeWrite& write)>& readVolume,
                     const PlannedExport& planned, const ExportRun& run)
{
    const ExportPlan& plan = planned.plan;
    return Export(planned, run, [&](ExportWriter& file, int64_t& clamped) {
        const int32_t total = plan.counts.z * plan.volumes;
        std::optional<VolumeGeometry> first;
        std::optional<SeriesAttributes> firstAttributes;
        for (int32_t volume = 0; volume < plan.volumes; ++volume) {
            const int32_t done = plan.counts.z * volume;
            // The next volume's reading starts its lines after the progress text.
            if (done > 0)
                DiagPrintf("\n");
            bool written = false;
            const Status read = readVolume(volume, [&](SliceSource& source) {
                written = true;
                // Every volume is sampled as the plan samples the first.
                const VolumeGeometry geometry = source.geometry();
                if (first && !SameGrid(geometry, *first))
                    return Report(Status::Failure(StatusCode::Refused,
                                                  StringPrintf("cannot export: volume %d has another grid than "
                                                               "volume 1",
                                                               volume + 1)),
                                  done > 0);
                // The file's one scaling, and rescaled values, are the first volume's.
                const SeriesAttributes attributes = source.attributes();
                if (firstAttributes && !(SameRescale(attributes, *firstAttributes) &&
                                         (attributes.rescaleUniform || !firstAttributes->rescaleUniform)))
                    return Report(Status::Failure(StatusCode::Refused,
                                                  StringPrintf("cannot export: volume %d has another Rescale Slope "
                                                               "or Intercept than volume 1",
                                                               volume + 1)),
                                  done > 0);
                first = geometry;
                firstAttributes = attributes;
                return WriteVolume(source, plan, file, run, done, total, clamped);
            });
            if (!read.ok())
                return read.printed() || written ? read : Report(read, done > 0);
        }
        return Status::Ok();
    });
}
