#include "export/ExportVolume.h"

#include "export/AxisSampling.h"
#include "export/ExportGeometry.h"
#include "export/Traw3DWriter.h"
#include "export/TrilinearResampler.h"
#include "report/DiagPrintf.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {
// Samples handed to the file at once: whole rows, about 1 MiB of them.
const int32_t kBlockSamples = 512 * 1024;
// The largest file size Linux can represent (2^63 - 1 bytes), as a double.
const double kLargestFileBytes = 9223372036854775807.0;

Status Report(const Status& failure, bool afterProgress)
{
    DiagPrintf("%s%s\n", afterProgress ? "\n" : "", failure.message().c_str());
    return failure;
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
                    const std::string& path, const Progress& progress)
{
    const VolumeGeometry geometry = GeometryOf(volume);
    for (const Status& check : {CheckExportable(geometry, box), CheckOutputCounts(outputCounts)}) {
        if (!check.ok())
            return Report(check, false);
    }
    const AxisValues rates = SamplingRates(box, outputCounts);
    const AxisValues pitches = OutputPitches(geometry.pitches, rates);
    DiagPrintf("resolution (%d %d %d)\n", outputCounts.x, outputCounts.y, outputCounts.z);
    DiagPrintf("rate       (%f %f %f)\n", rates.x, rates.y, rates.z);
    DiagPrintf("pitch      (%f %f %f)\n", pitches.x, pitches.y, pitches.z);

    TrilinearResampler resampler;
    const int32_t rowsPerBlock = std::max(1, kBlockSamples / std::max(1, outputCounts.x));
    const size_t blockSamples = static_cast<size_t>(std::min(rowsPerBlock, std::max(1, outputCounts.y))) *
                                static_cast<size_t>(outputCounts.x);
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[2 * blockSamples]);
    if (!block || !resampler.Prepare(volume, box, outputCounts, rates))
        return Report(Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory"), false);

    Traw3DWriter writer;
    Status result = writer.Open(path);
    if (result.ok())
        result = writer.WriteHeader(outputCounts, pitches);
    if (!result.ok())
        return Report(result, false);
    for (int32_t i = 0; i < outputCounts.z; ++i) {
        // Returning closes and removes the incomplete file.
        if (progress.Cancelled())
            return Report(Status::Failure(StatusCode::Cancelled, "export cancelled"), i > 0);
        const int32_t s = flipStackOrder ? outputCounts.z - 1 - i : i;
        const AxisSample z = SampleAlongAxis(s, rates.z, box.zmin, box.zmax);
        for (int32_t firstRow = 0; firstRow < outputCounts.y; firstRow += rowsPerBlock) {
            const int32_t rows = std::min(rowsPerBlock, outputCounts.y - firstRow);
            for (int32_t r = 0; r < rows; ++r)
                resampler.ResampleRow(z, firstRow + r, block.get() + 2 * static_cast<size_t>(r) * outputCounts.x);
            result = writer.WriteSamples(block.get(), static_cast<size_t>(rows) * outputCounts.x);
            if (!result.ok())
                return Report(result, i > 0);
        }
        DiagPrintf("(%d/%d)done ", i, outputCounts.z);
        progress.Report(i + 1, outputCounts.z);
    }
    result = writer.Close();
    if (!result.ok())
        return Report(result, outputCounts.z > 0);
    return result;
}
