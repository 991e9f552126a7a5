#include "volume/TVolume.h"

#include "report/DiagPrintf.h"
#include "loading/ListSliceFiles.h"
#include "loading/SeriesRefusal.h"
#include "volume/SliceMemory.h"
#include "loading/TDicomSlice.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
const char kDifferentResolution[] = "Format Error, one or some dicom file(s) have a different resolution";

// The slices of an unfinished load; frees them unless handed over.
class SliceTable {
public:
    explicit SliceTable(size_t count) : table_(static_cast<float**>(std::calloc(count, sizeof(float*)))) {}
    ~SliceTable() { clear(); }
    SliceTable(const SliceTable&) = delete;
    SliceTable& operator=(const SliceTable&) = delete;

    bool allocated() const { return table_ != nullptr; }
    float* slice(int32_t index) const { return table_[index]; }

    // Zero-filled, so that a file whose pixels cannot be read leaves zeros.
    float* addSlice(int64_t values)
    {
        float* slice = AllocateSlice(values);
        if (slice != nullptr)
            table_[filled_++] = slice;
        return slice;
    }

    void clear()
    {
        FreeSliceTable(table_, filled_);
        table_ = nullptr;
        filled_ = 0;
    }

    float** release()
    {
        float** table = table_;
        table_ = nullptr;
        return table;
    }

private:
    float** table_;
    size_t filled_ = 0;
};
}  // namespace

LoadOutcome TVolume::LoadSeries(std::string folder)
{
    ReleaseSlices();

    std::vector<std::string> names;
    ListSliceFiles(folder, names);
    if (names.size() < 2) {
        DiagPrintf("no file exist\n");
        return LoadOutcome::NoFiles;
    }
    const int32_t count = static_cast<int32_t>(names.size());
    auto pathOf = [&folder](const std::string& name) { return folder + "/" + name; };

    double firstZ = 0.0;
    {
        const TDicomSlice first(pathOf(names[0]));
        width = first.columns;
        height = first.rows;
        pitchX = first.pixelSpacing[1];
        pitchY = first.pixelSpacing[0];
        firstZ = first.imagePosition[2];
    }

    SliceTable table(names.size());
    if (!table.allocated()) {
        DiagPrintf("not enough memory for a table of %d slices\n", count);
        return LoadOutcome::OutOfMemory;
    }
    DiagPrintf("resolution %d %d %d\n", width, height, count);

    // Every slice is had before the first file is read: a volume that does not fit is
    // told at once, and the reader's own buffers then reuse the same memory file after file.
    const int64_t values = int64_t{width} * int64_t{height};
    for (int32_t i = 0; i < count; ++i) {
        if (table.addSlice(values) == nullptr) {
            DiagPrintf("not enough memory for slice %d of %d (%d x %d values)\n", i, count, width, height);
            return LoadOutcome::OutOfMemory;
        }
    }

    ValueRange range;
    for (int32_t i = 0; i < count; ++i) {
        const TDicomSlice slice(pathOf(names[i]));
        if (slice.numberOfFrames > 1 || slice.columns != width || slice.rows != height) {
            table.clear();  // the host may end the process; leave nothing behind
            RefuseSeries(kDifferentResolution);
            return LoadOutcome::Refused;
        }
        if (i == 1)
            pitchZ = std::fabs(firstZ - slice.imagePosition[2]);

        float* const out = table.slice(i);
        // The range is taken while converting, with the slice in cache; a minimum and a
        // maximum do not depend on the order of visits. A slice left unread holds zeros.
        if (!slice.ReadPixels(out, &range) && values > 0)
            range.Widen(0.0f);
        if (i % 100 == 0)
            DiagPrintf("[%d/%d]done...", i, count);
    }

    slices = table.release();
    depth = count;
    minValue = range.lowest;
    maxValue = range.highest;
    DiagPrintf("%f %f\n", static_cast<double>(minValue), static_cast<double>(maxValue));
    return LoadOutcome::Loaded;
}
