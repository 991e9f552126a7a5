/*
 * Resamples the clipped box of a volume into rows of 16-bit samples, weighting up to eight source
 * voxels for each. Prepare must succeed first: it works out the column and row positions and
 * weights once, and each row reuses them. ResampleRow blends four source rows into one row of
 * doubles, then blends columns of that row into samples. The row buffer and the cached range
 * results are members written during resampling, so threads must not share one resampler.
 */
#include "export/TrilinearResampler.h"

#include "export/Traw3DWriter.h"

#include <cstring>
#include <new>

namespace {
template <typename T>
std::unique_ptr<T[]> TryAllocate(int32_t count)
{
    // The nothrow form gives null on failure, which Prepare turns into false.
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count)]);
}

// NaN fails both comparisons, so it is not counted. Written without branches so that the
// loop vectorises.
bool AllIn16BitRange(const float* values, int32_t count)
{
    int32_t inside = 0;
    for (int32_t i = 0; i < count; ++i)
        inside += (values[i] >= -32768.0f) & (values[i] <= 32767.0f);
    return inside == count;
}

// v limited to the 16-bit range and truncated toward zero; NaN, which has no order, is 0.
int16_t ToSample(double v)
{
    if (v < -32768.0)
        v = -32768.0;
    if (v > 32767.0)
        v = 32767.0;
    // NaN passes both comparisons above unchanged, and converting it to an integer would be
    // undefined.
    if (v != v)
        v = 0.0;
    return static_cast<int16_t>(v);
}
}  // namespace

bool TrilinearResampler::Prepare(const TVolume& volume, const ClipBox& box, const AxisCounts& outputCounts,
                                 const AxisValues& rates)
{
    // Only the address is kept, so the volume and its slices must stay in place while rows are
    // resampled.
    volume_ = &volume;
    box_ = box;
    columnCount_ = box.xmax - box.xmin + 1;
    outputColumns_ = outputCounts.x;
    lowerColumns_ = TryAllocate<int32_t>(outputCounts.x);
    upperColumns_ = TryAllocate<int32_t>(outputCounts.x);
    lowerColumnWeights_ = TryAllocate<double>(outputCounts.x);
    upperColumnWeights_ = TryAllocate<double>(outputCounts.x);
    rows_ = TryAllocate<AxisSample>(outputCounts.y);
    u_ = TryAllocate<double>(columnCount_);
    sliceIn16BitRange_ = TryAllocate<signed char>(volume.depth);
    if (!lowerColumns_ || !upperColumns_ || !lowerColumnWeights_ || !upperColumnWeights_ || !rows_ || !u_ ||
        !sliceIn16BitRange_)
        return false;
    // Both flags start from equal column counts and are narrowed by each column below: one says
    // that output k reads source columns k and k + 1, the other that it reads column k alone.
    columnPerColumn_ = outputColumns_ == columnCount_;
    columnsUnweighted_ = columnPerColumn_;
    for (int32_t k = 0; k < outputCounts.x; ++k) {
        const AxisSample x = SampleAlongAxis(k, rates.x, box.xmin, box.xmax);
        // Relative to the box, because the row buffer holds only the box's columns: with xmin 10,
        // source column 12 is entry 2.
        lowerColumns_[k] = x.lower - box.xmin;
        upperColumns_[k] = x.upper - box.xmin;
        lowerColumnWeights_[k] = x.lowerWeight;
        upperColumnWeights_[k] = x.weight;
        // The last column's upper index is exempt, as entry k + 1 would lie past the box.
        const bool lastColumn = k == outputCounts.x - 1;
        columnPerColumn_ = columnPerColumn_ && lowerColumns_[k] == k && (lastColumn || upperColumns_[k] == k + 1);
        columnsUnweighted_ = columnsUnweighted_ && lowerColumns_[k] == k && x.weight == 0.0;
    }
    for (int32_t j = 0; j < outputCounts.y; ++j)
        rows_[j] = SampleAlongAxis(j, rates.y, box.ymin, box.ymax);
    // -1 marks a slice as not yet scanned; the scan replaces it with 1 or 0.
    std::memset(sliceIn16BitRange_.get(), -1, static_cast<size_t>(volume.depth));
    return true;
}

bool TrilinearResampler::SliceIsIn16BitRange(int32_t slice)
{
    if (sliceIn16BitRange_[slice] < 0) {
        bool inRange = true;
        const float* values = volume_->slices[slice];
        // Only the box's part of the slice is scanned, up to the first row with a value out of
        // range.
        for (int32_t y = box_.ymin; y <= box_.ymax && inRange; ++y)
            inRange = AllIn16BitRange(
                values + static_cast<size_t>(y) * static_cast<size_t>(volume_->width) + box_.xmin, columnCount_);
        sliceIn16BitRange_[slice] = inRange ? 1 : 0;
    }
    return sliceIn16BitRange_[slice] == 1;
}

void TrilinearResampler::ResampleRow(const AxisSample& z, int32_t row, unsigned char* samples)
{
    const AxisSample& y = rows_[row];
    const size_t width = static_cast<size_t>(volume_->width);
    const size_t lowerRowStart = static_cast<size_t>(y.lower) * width + box_.xmin;
    const size_t upperRowStart = static_cast<size_t>(y.upper) * width + box_.xmin;
    const float* a0 = volume_->slices[z.lower] + lowerRowStart;  // slice below, row y0
    const float* a1 = volume_->slices[z.lower] + upperRowStart;  // slice below, row y1
    const float* b0 = volume_->slices[z.upper] + lowerRowStart;  // slice above, row y0
    const float* b1 = volume_->slices[z.upper] + upperRowStart;  // slice above, row y1
    const double fz = z.weight;
    const double gz = z.lowerWeight;
    const double fy = y.weight;
    const double gy = y.lowerWeight;
    const bool inRange = SliceIsIn16BitRange(z.lower) && SliceIsIn16BitRange(z.upper);
    // Locals, not members: a byte store could alias a member, which would keep the loops
    // below from vectorising.
    const int32_t columnCount = columnCount_;
    const int32_t outputColumns = outputColumns_;

    double* u = u_.get();
    // An upper row of weight 0 may be skipped only when its values are finite, since infinity or
    // NaN times 0 is NaN and would change the sample; the range test ensures that. Leaving out gy
    // relies on it being 1 when fy is 0.
    if (inRange && fy == 0.0) {
        for (int32_t c = 0; c < columnCount; ++c)
            u[c] = static_cast<double>(b0[c]) * fz + static_cast<double>(a0[c]) * gz;
    } else {
        for (int32_t c = 0; c < columnCount; ++c) {
            const double atY0 = static_cast<double>(b0[c]) * fz + static_cast<double>(a0[c]) * gz;
            const double atY1 = static_cast<double>(b1[c]) * fz + static_cast<double>(a1[c]) * gz;
            u[c] = atY1 * fy + atY0 * gy;
        }
    }

    // The plain cast leaves out ToSample's limits and NaN test, which relies on in-range sources
    // and on row and slice weights that do not overshoot them.
    if (inRange && columnsUnweighted_) {
        for (int32_t k = 0; k < outputColumns; ++k)
            PutSample(static_cast<int16_t>(u[k]), samples + 2 * k);
        return;
    }
    const double* gx = lowerColumnWeights_.get();
    const double* fx = upperColumnWeights_.get();
    const int32_t* x0 = lowerColumns_.get();
    const int32_t* x1 = upperColumns_.get();
    int32_t k = 0;
    // Reads neighbours straight from the buffer instead of through the index tables. It stops one
    // column early, as u[k + 1] would pass the end; k carries on into the general loop, which
    // makes the last sample.
    if (columnPerColumn_) {
        for (; k < outputColumns - 1; ++k)
            PutSample(ToSample(gx[k] * u[k] + u[k + 1] * fx[k]), samples + 2 * k);
    }
    for (; k < outputColumns; ++k)
        PutSample(ToSample(gx[k] * u[x0[k]] + u[x1[k]] * fx[k]), samples + 2 * k);
}
