#include "loading/LoadSeries.h"

#include "loading/ListSliceFiles.h"
#include "loading/TDicomSlice.h"
#include "report/DiagPrintf.h"
#include "report/StringPrintf.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {
const char kDifferentResolution[] = "Format Error, one or some dicom file(s) have a different resolution";

Status OutOfMemory(const std::string& line)
{
    DiagPrintf("%s\n", line.c_str());
    return Status::Failure(StatusCode::OutOfMemory, line);
}
}  // namespace

Status LoadSeries(TVolume& volume, const std::string& folder, const Progress& progress)
{
    volume.ReleaseSlices();

    std::vector<std::string> names;
    ListSliceFiles(folder, names);
    if (names.size() < 2) {
        DiagPrintf("no file exist\n");
        return Status::Failure(StatusCode::NoInput, "no file exist");
    }
    const int32_t count = static_cast<int32_t>(names.size());
    auto pathOf = [&folder](const std::string& name) { return folder + "/" + name; };

    double firstZ = 0.0;
    {
        const TDicomSlice first(pathOf(names[0]));
        volume.width = first.columns;
        volume.height = first.rows;
        volume.pitchX = first.pixelSpacing[1];
        volume.pitchY = first.pixelSpacing[0];
        firstZ = first.imagePosition[2];
    }
    const int32_t width = volume.width;
    const int32_t height = volume.height;

    SliceTable table;
    if (!table.Reserve(count))
        return OutOfMemory(StringPrintf("not enough memory for a table of %d slices", count));
    DiagPrintf("resolution %d %d %d\n", width, height, count);

    // Every slice is had before the first file is read: a volume that does not fit is
    // told at once, and the reader's own buffers then reuse the same memory file after file.
    // Zero-filled, so that a file whose pixels cannot be read leaves zeros.
    const int64_t values = int64_t{width} * int64_t{height};
    for (int32_t i = 0; i < count; ++i) {
        if (!table.Add(values))
            return OutOfMemory(
                StringPrintf("not enough memory for slice %d of %d (%d x %d values)", i, count, width, height));
    }

    ValueRange range;
    for (int32_t i = 0; i < count; ++i) {
        if (progress.Cancelled())
            return Status::Failure(StatusCode::Cancelled, "the load was cancelled");
        const TDicomSlice slice(pathOf(names[i]));
        // The table is freed on the way out, before the host tells the user.
        if (slice.numberOfFrames > 1 || slice.columns != width || slice.rows != height)
            return Status::Failure(StatusCode::Refused, kDifferentResolution);
        if (i == 1)
            volume.pitchZ = std::fabs(firstZ - slice.imagePosition[2]);

        // The range is taken while converting, with the slice in cache; a minimum and a
        // maximum do not depend on the order of visits. A slice left unread holds zeros.
        if (!slice.ReadPixels(table[i], &range) && values > 0)
            range.Widen(0.0f);
        if (i % 100 == 0)
            DiagPrintf("[%d/%d]done...", i, count);
        progress.Report(i + 1, count);
    }

    volume.TakeSlices(std::move(table));
    volume.minValue = range.lowest;
    volume.maxValue = range.highest;
    DiagPrintf("%f %f\n", static_cast<double>(volume.minValue), static_cast<double>(volume.maxValue));
    return Status::Ok();
}
