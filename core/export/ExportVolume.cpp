#include "export/ExportVolume.h"

#include "export/ExportFile.h"
#include "export/ExportGeometry.h"
#include "export/ExportPlacement.h"
#include "export/NiftiHeader.h"
#include "export/NrrdHeader.h"
#include "export/RescaledSliceSource.h"
#include "export/TrilinearResampler.h"
#include "export/VolumeSliceSource.h"
#include "output/FreeSpace.h"
#include "report/DiagPrintf.h"
#include "report/StringPrintf.h"
#include "work/SlicePipeline.h"
#include "work/WorkerCount.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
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

// What the export says of its voxels beside the samples: where they lie, and what they are.
struct ExportFacts {
    std::optional<ExportPlacement> placement;
    std::string nrrdValues;  // the NRRD header's values line; empty for stored values
    NiftiFacts nifti;
};

// Finishes the file and its NRRD header, then puts them in place, raw file first: until
// both are complete neither replaces an old one.
Status PutInPlace(ExportFile& file, bool nrrdHeader, const std::string& path, const AxisCounts& counts,
                  const AxisValues& pitches, const ExportFacts& facts)
{
    OutputFile header;
    Status result = file.Finish();
    if (result.ok() && nrrdHeader)
        result = WriteNrrdHeader(header, path, counts, pitches, facts.placement, facts.nrrdValues);
    if (result.ok())
        result = file.Commit();
    if (result.ok() && nrrdHeader)
        result = header.Commit();
    return result;
}

// The export file's size uncompressed: its header and 2 bytes a sample. counts have passed
// CheckOutputCounts, so the size is below 2^63.
uint64_t FileBytes(const ExportFile& file, const AxisCounts& counts)
{
    return file.HeaderBytes() +
           2 * static_cast<uint64_t>(counts.x) * static_cast<uint64_t>(counts.y) * static_cast<uint64_t>(counts.z);
}

// Whether the file and its header fit into the free space of the target's file system (a
// compressed file is taken at its full size).
Status CheckRoom(const std::string& path, const ExportFile& file, const AxisCounts& counts, const AxisValues& pitches,
                 bool nrrdHeader, const ExportFacts& facts)
{
    const uint64_t bytes = FileBytes(file, counts);
    const uint64_t headerBytes =
        nrrdHeader ? NrrdHeaderText(NrrdDataFileName(path), counts, pitches, facts.placement, facts.nrrdValues).size()
                   : 0;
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
// What the options ask of the source's values and the export's file, checked before any line.
Status CheckOptions(const SeriesAttributes& attributes, const AxisCounts& outputCounts, const std::string& path,
                    const ExportOptions& options)
{
    if (options.values == ExportValues::Rescaled && !attributes.rescaleUniform)
        return Status::Failure(StatusCode::Refused,
                               "cannot export rescaled values: the slices' Rescale Slope and Intercept differ");
    if (options.format == ExportFormat::Traw3D)
        return options.nrrdHeader ? CheckNrrdDataFileName(path) : Status::Ok();
    if (options.nrrdHeader)
        return Status::Failure(StatusCode::Refused, "cannot export: a NRRD header describes a traw3D_ss file, not NIfTI");
    if (outputCounts.x == 0 || outputCounts.y == 0 || outputCounts.z == 0)
        return Status::Failure(StatusCode::Refused, "cannot export: a NIfTI file needs a voxel on every axis");
    if (outputCounts.x > kNiftiMaxCount || outputCounts.y > kNiftiMaxCount || outputCounts.z > kNiftiMaxCount)
        return Status::Failure(StatusCode::Refused,
                               StringPrintf("cannot export: a NIfTI-1 file holds at most %d voxels on an axis, not "
                                            "%d %d %d",
                                            kNiftiMaxCount, outputCounts.x, outputCounts.y, outputCounts.z));
    return Status::Ok();
}

// What the NRRD header and the NIfTI file say of the export's voxels; warnings for the console.
ExportFacts FactsOf(const SeriesAttributes& attributes, const AxisCounts& counts, const AxisValues& pitches,
                    const std::optional<ExportPlacement>& placement, const ExportOptions& options,
                    std::vector<std::string>& warnings)
{
    ExportFacts facts;
    facts.placement = placement;
    NiftiFacts& nifti = facts.nifti;
    nifti.counts = counts;
    nifti.pitches = pitches;
    nifti.placement = placement;
    nifti.description = attributes.description;
    if (options.values == ExportValues::Rescaled) {
        const std::string rescale = StringPrintf("Rescale Slope %g x stored + Rescale Intercept %g",
                                                 attributes.rescaleSlope, attributes.rescaleIntercept);
        facts.nrrdValues = "rescaled: " + rescale;
        nifti.description = "rescaled values; " + attributes.description;
    } else if (attributes.hasRescale && attributes.rescaleUniform) {
        nifti.slope = attributes.rescaleSlope;
        nifti.intercept = attributes.rescaleIntercept;
    } else if (attributes.hasRescale && options.format == ExportFormat::Nifti) {
        warnings.push_back(
            "warning: the slices' Rescale Slope and Intercept differ: the NIfTI file's scl_slope and scl_inter are 1 "
            "and 0");
    }
    return facts;
}

void Warn(const std::string& warning, bool afterProgress, const ExportOptions& options)
{
    DiagPrintf("%s%s\n", afterProgress ? "\n" : "", warning.c_str());
    if (options.warnings != nullptr)
        options.warnings->push_back(warning);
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
    const SeriesAttributes attributes = source.attributes();
    Status check = CheckExportable(geometry, box);
    if (check.ok())
        check = CheckOutputCounts(outputCounts);
    if (check.ok())
        check = CheckOptions(attributes, outputCounts, path, options);
    if (!check.ok())
        return Report(check, false);
    const AxisValues rates = SamplingRates(box, outputCounts);
    const AxisValues pitches = OutputPitches(geometry.pitches, rates);
    std::vector<std::string> warnings;
    const ExportFacts facts =
        FactsOf(attributes, outputCounts, pitches,
                PlaceExport(attributes, geometry.pitches, box, outputCounts, rates, flipStackOrder), options, warnings);
    ExportFile file(options.format);
    check = CheckRoom(path, file, outputCounts, pitches, options.nrrdHeader, facts);
    if (!check.ok())
        return Report(check, false);
    for (const std::string& warning : warnings)
        Warn(warning, false, options);
    DiagPrintf("resolution (%d %d %d)\n", outputCounts.x, outputCounts.y, outputCounts.z);
    DiagPrintf("rate       (%f %f %f)\n", rates.x, rates.y, rates.z);
    DiagPrintf("pitch      (%f %f %f)\n", pitches.x, pitches.y, pitches.z);

    // Rescaled values are the source's, each slice rescaled as it is first needed.
    RescaledSliceSource rescaled(source, attributes.hasRescale ? attributes.rescaleSlope : 1.0,
                                 attributes.hasRescale ? attributes.rescaleIntercept : 0.0);
    SliceSource& values = options.values == ExportValues::Rescaled ? rescaled : source;

    // Output slices are computed on the workers, a few ahead of this thread, which writes
    // them in file order as they come. Scratch for each worker.
    const size_t sliceSamples = static_cast<size_t>(outputCounts.x) * static_cast<size_t>(outputCounts.y);
    const int workers = outputCounts.z > 0 ? (options.workers > 0 ? options.workers : CoreCount()) : 0;
    TrilinearResampler resampler;
    std::vector<std::unique_ptr<double[]>> scratch;
    bool prepared = resampler.Prepare(values, box, outputCounts, rates);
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

    Status result = file.Open(path);
    if (result.ok())
        result = file.WriteHeader(outputCounts, pitches, facts.nifti);
    if (result.ok())
        file.Reserve(FileBytes(file, outputCounts));
    if (!result.ok())
        return Report(result, false);
    for (int32_t i = 0; i < outputCounts.z; ++i) {
        if (options.progress.Cancelled())
            return Report(CancelStatus(), i > 0);
        const unsigned char* samples = pipeline.Wait(i);
        // A slice that could not be computed has left the source's failure.
        result = values.failure();
        if (result.ok())
            result = file.WriteSamples(samples, sliceSamples);
        pipeline.Release(i);
        if (!result.ok())
            return Report(result, i > 0);
        DiagPrintf("(%d/%d)done ", i, outputCounts.z);
        options.progress.Report(i + 1, outputCounts.z);
    }
    if (options.progress.Cancelled())
        return Report(CancelStatus(), outputCounts.z > 0);
    result = PutInPlace(file, options.nrrdHeader, path, outputCounts, pitches, facts);
    if (!result.ok())
        return Report(result, outputCounts.z > 0);
    if (const int64_t clamped = resampler.ClampedSamples())
        Warn(StringPrintf("warning: %lld samples lay outside -32768..32767 and were clamped to it",
                          static_cast<long long>(clamped)),
             outputCounts.z > 0, options);
    return result;
}
