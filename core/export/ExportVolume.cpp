#include "export/ExportVolume.h"

#include "export/ExportGeometry.h"
#include "export/NrrdHeader.h"
#include "export/Traw3DWriter.h"
#include "export/TrilinearResampler.h"
#include "export/VolumeSliceSource.h"
#include "output/FreeSpace.h"
#include "report/DiagPrintf.h"
#include "work/SlicePipeline.h"
#include "work/WorkerCount.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// The largest file size Linux can represent (2^63 - 1 bytes), as a double.
const double kLargestFileBytes = 9223372036854775807.0;

Status Report(const Status& failure, bool afterProgress)
{
    DiagPrintf("%s%s\n", afterProgress ? "\n" : "", failure.message().c_str());
    return failure.Printed();
}

Status CancelStatus()
{
    return Status::Failure(StatusCode::Cancelled, "export cancelled");
}

// Finishes the file and its NRRD header, then puts them in place, raw file first: until
// both are complete neither replaces an old one.
Status PutInPlace(Traw3DWriter& writer, bool nrrdHeader, const std::string& path, const AxisCounts& counts,
                  const AxisValues& pitches)
{
    OutputFile header;
    Status result = writer.Finish();
    if (result.ok() && nrrdHeader)
        result = WriteNrrdHeader(header, path, counts, pitches);
    if (result.ok())
        result = writer.Commit();
    if (result.ok() && nrrdHeader)
        result = header.Commit();
    return result;
}

// Whether the file and its header fit into the free space of the target's file system.
// counts have passed CheckOutputCounts, so the size is below 2^63.
Status CheckRoom(const std::string& path, const AxisCounts& counts, const AxisValues& pitches, bool nrrdHeader)
{
    const uint64_t bytes = Traw3DWriter::kHeaderBytes + 2 * static_cast<uint64_t>(counts.x) *
                                                            static_cast<uint64_t>(counts.y) *
                                                            static_cast<uint64_t>(counts.z);
    const uint64_t headerBytes = nrrdHeader ? NrrdHeaderText(NrrdDataFileName(path), counts, pitches).size() : 0;
    const Status room = CheckFreeSpace(path, bytes + headerBytes);
    if (!room.ok())
        return Status::Failure(StatusCode::Refused, "cannot export: " + room.message());
    return room;
}

Status CheckOutputCounts(const AxisCounts& counts)
{
    if (counts.x < 0 || counts.y < 0 || counts.z < 0)
        return Status::Failure(StatusCode::Refused, "cannot export: an output count is negative");
    const double bytes = Traw3DWriter::kHeaderBytes + 2.0 * counts.x * counts.y * counts.z;
    if (bytes >= kLargestFileBytes) {
        char text[160];
        std::snprintf(text, sizeof text, "cannot export: %.12g bytes exceed the largest possible file", bytes);
        return Status::Failure(StatusCode::Refused, text);
    }
    return Status::Ok();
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
    const VolumeGeometry geometry = source.geometry();
    Status check = CheckExportable(geometry, box);
    if (check.ok())
        check = CheckOutputCounts(outputCounts);
    if (check.ok() && options.nrrdHeader)
        check = CheckNrrdDataFileName(path);
    if (!check.ok())
        return Report(check, false);
    const AxisValues rates = SamplingRates(box, outputCounts);
    const AxisValues pitches = OutputPitches(geometry.pitches, rates);
    check = CheckRoom(path, outputCounts, pitches, options.nrrdHeader);
    if (!check.ok())
        return Report(check, false);
    DiagPrintf("resolution (%d %d %d)\n", outputCounts.x, outputCounts.y, outputCounts.z);
    DiagPrintf("rate       (%f %f %f)\n", rates.x, rates.y, rates.z);
    DiagPrintf("pitch      (%f %f %f)\n", pitches.x, pitches.y, pitches.z);

    // Output slices are computed on the workers, a few ahead of this thread, which writes
    // them in file order as they come. Scratch for each worker.
    const size_t sliceSamples = static_cast<size_t>(outputCounts.x) * static_cast<size_t>(outputCounts.y);
    const int workers = outputCounts.z > 0 ? (options.workers > 0 ? options.workers : CoreCount()) : 0;
    TrilinearResampler resampler;
    std::vector<std::unique_ptr<double[]>> scratch;
    bool prepared = resampler.Prepare(source, box, outputCounts, rates);
    for (int worker = 0; prepared && worker < workers; ++worker) {
        scratch.push_back(resampler.NewScratch());
        prepared = scratch.back() != nullptr;
    }
    SlicePipeline pipeline(outputCounts.z, 2 * sliceSamples, workers,
                           [&](int worker, int32_t first, int32_t count, unsigned char* const* samples) {
                               int32_t slices[TrilinearResampler::kMaxSlicesAtOnce];
                               for (int32_t j = 0; j < count; ++j)
                                   slices[j] = flipStackOrder ? outputCounts.z - 1 - (first + j) : first + j;
                               resampler.ResampleSlices(slices, count, scratch[static_cast<size_t>(worker)].get(),
                                                        samples);
                           });
    if (!prepared || (workers > 0 && !pipeline.Start()))
        return Report(Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory"), false);

    Traw3DWriter writer;
    Status result = writer.Open(path);
    if (result.ok())
        result = writer.WriteHeader(outputCounts, pitches);
    if (!result.ok())
        return Report(result, false);
    for (int32_t i = 0; i < outputCounts.z; ++i) {
        if (options.progress.Cancelled())
            return Report(CancelStatus(), i > 0);
        const unsigned char* samples = pipeline.Wait(i);
        // A slice that could not be computed has left the source's failure.
        result = source.failure();
        if (result.ok())
            result = writer.WriteSamples(samples, sliceSamples);
        pipeline.Release(i);
        if (!result.ok())
            return Report(result, i > 0);
        DiagPrintf("(%d/%d)done ", i, outputCounts.z);
        options.progress.Report(i + 1, outputCounts.z);
    }
    if (options.progress.Cancelled())
        return Report(CancelStatus(), outputCounts.z > 0);
    result = PutInPlace(writer, options.nrrdHeader, path, outputCounts, pitches);
    if (!result.ok())
        return Report(result, outputCounts.z > 0);
    return result;
}
