#include "loading/TVolume.h"

#include "loading/DiagPrintf.h"
#include "loading/ListSliceFiles.h"
#include "loading/SeriesRefusal.h"
#include "loading/TDicomSlice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
// Fresh pages are costly to fault in one by one (on virtual machines above all); asking
// the kernel for a whole slice's pages at once makes a load markedly faster. Kernels
// without MADV_POPULATE_WRITE refuse it harmlessly and the pages come on first touch.
void PrefaultPages(void* block, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

const char kDifferentResolution[] = "Format Error, one or some dicom file(s) have a different resolution";

// The slices of an unfinished load; frees them unless handed over.
class SliceTable {
public:
    explicit SliceTable(size_t count) : table_(static_cast<float**>(std::calloc(count, sizeof(float*)))) {}
    ~SliceTable() { clear(); }
    SliceTable(const SliceTable&) = delete;
    SliceTable& operator=(const SliceTable&) = delete;

    bool allocated() const { return table_ != nullptr; }

    // A zero-filled slice, so that a file whose pixels cannot be read leaves zeros.
    float* addSlice(int64_t values)
    {
        const size_t count = static_cast<size_t>(values > 0 ? values : 1);
        float* slice = static_cast<float*>(std::calloc(count, sizeof(float)));
        if (slice == nullptr)
            return nullptr;
        PrefaultPages(slice, count * sizeof(float));
        table_[filled_++] = slice;
        return slice;
    }

    void clear()
    {
        if (table_ == nullptr)
            return;
        for (size_t k = 0; k < filled_; ++k)
            std::free(table_[k]);
        std::free(table_);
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

    const int64_t values = int64_t{width} * int64_t{height};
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

        float* const out = table.addSlice(values);
        if (out == nullptr) {
            DiagPrintf("not enough memory for slice %d of %d (%d x %d values)\n", i, count, width, height);
            return LoadOutcome::OutOfMemory;
        }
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
