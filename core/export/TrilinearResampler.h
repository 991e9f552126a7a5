#pragma once

#include "export/AxisSampling.h"
#include "export/SampleType.h"
#include "export/SliceSource.h"
#include "volume/AxisTriple.h"
#include "volume/ClipBox.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Resamples the clipping box of a volume onto the output grid, one output slice at a time:
// trilinear, along z first, then y, then x, in double with the source's values (floats or
// 16-bit words) widened, each neighbour kept within the box. Per sample, as written out:
//   c(x, y) = upper[y][x] * fz + lower[y][x] * (1 - fz)
//   u0 = c(x0, y1) * fy + c(x0, y0) * (1 - fy),   u1 likewise with x1
//   v  = (1 - fx) * u0 + u1 * fx
// then v limited to [-32768, 32767] and truncated toward zero (NaN gives 0), or to the range
// of the samples' type asked (SampleType): an integer type's likewise, a float's v rounded to
// float (NaN kept).
//
// The result is byte for byte that of the formula evaluated sample by sample, but faster:
// - the neighbours and weights of every output column and row are worked out once;
// - each row's u values are formed once per source column, in the same operations;
// - at rate 1 along x, output column k lies between source columns k and k + 1, so v reads
//   u without an index table, in a loop the compiler vectorises;
// - when the four source rows an output row reads (rows y0 and y1 of both slices, within
//   the box) hold only finite values, a term whose weight is exactly 0 is left out: it
//   would add a zero of either sign, and truncation cannot tell those apart (with an
//   infinity or NaN, 0 times it is NaN: every term is taken);
// - when they hold only values within [-32768, 32767], every column weight is 0 (rate 1
//   along x) and the samples are 16-bit signed, the limits to their range are left out too: each stage combines its
//   inputs with weights in [0, 1], or one input with itself, so v lies within a hair (far
//   below 1) of that range and truncates into it;
// - when besides the row weight is 0 (rate 1 along x and y), each sample is formed and
//   converted in one pass, the same operations without u between them.
//
// After Prepare the resampler is shared by several threads: ResampleSlices only reads the
// tables, and what it learns about a source row's values is kept in atomics (two threads
// that look at the same row find the same answer). Each thread brings its own scratch.
class TrilinearResampler {
public:
    // Works out the column and row tables. box is a checked clipping box of source's
    // volume; rates are extent / output count per axis; samples the type written. Returns
    // false when the memory for the tables cannot be had. source must outlive the resampler.
    bool Prepare(SliceSource& source, const ClipBox& box, const AxisCounts& outputCounts, const AxisValues& rates,
                 SampleType samples = SampleType::Int16);

    // Working memory for one thread's ResampleSlices calls; null when it cannot be had.
    std::unique_ptr<double[]> NewScratch() const;

    // Writes output slices slices[0 .. count - 1] (count at most kMaxSlicesAtOnce; each
    // counted from zmin's end: its centre along z is (slice + 0.5) * rate z + zmin), slice j
    // into samples[j] as output count x * y samples in file form (PutLittleEndian), of the type
    // prepared,
    // row 0 first. Row by row, all of them, so that neighbouring output slices read their
    // source rows once while the rows are in the cache. scratch comes from NewScratch and
    // serves one call at a time. The source slices they lie between are acquired for the
    // call; when one cannot be had, samples are left unwritten (the source's failure() says
    // why).
    static const int32_t kMaxSlicesAtOnce = 2;
    void ResampleSlices(const int32_t* slices, int32_t count, double* scratch, unsigned char* const* samples) const;

    // How many samples of the slices resampled so far lay outside the range of their type
    // (NaN not counted) and were clamped to it: their truncation would have been below its
    // least or above its greatest value. Read it once every ResampleSlices call has returned.
    int64_t ClampedSamples() const { return clamped_.load(std::memory_order_relaxed); }

private:
    // What the values of a source row (in the box) allow; ordered from least to most.
    enum class RowValues : signed char { NotKnown, Any, Finite, In16BitRange };

    // ResampleSlices over a source whose values are of type Sample (float, int16_t, uint16_t),
    // writing samples of type Out.
    template <typename Sample>
    void ResampleSlicesFrom(const int32_t* slices, int32_t count, double* scratch, unsigned char* const* samples) const;
    template <typename Sample, typename Out>
    void ResampleSlicesOf(const int32_t* slices, int32_t count, double* scratch, unsigned char* const* samples) const;
    // Of row `row` of source slice `slice`, whose values are `values`.
    template <typename Sample>
    RowValues ValuesOf(int32_t slice, const Sample* values, int32_t row) const;
    // Returns the count of its samples that were clamped.
    template <typename Sample, typename Out>
    int64_t ResampleRow(const Sample* lower, const Sample* upper, const AxisSample& z, RowValues values, int32_t row,
                        double* u, unsigned char* samples) const;

    SliceSource* source_ = nullptr;
    SliceValueType valueType_ = SliceValueType::Float;
    SampleType samples_ = SampleType::Int16;
    int32_t width_ = 0;  // source columns of a slice
    ClipBox box_;
    double rateZ_ = 0.0;
    int32_t columnCount_ = 0;  // source columns of the box
    int32_t outputColumns_ = 0;
    bool columnPerColumn_ = false;  // output column k (but the last) lies between xmin + k and xmin + k + 1
    bool columnsUnweighted_ = false;  // besides, every column weight is 0
    bool prefetch_ = true;            // the source's slices are not written just before they are read
    // Per output column, as separate arrays so that loops over them vectorise; the
    // neighbours are relative to xmin.
    std::unique_ptr<int32_t[]> lowerColumns_;
    std::unique_ptr<int32_t[]> upperColumns_;
    std::unique_ptr<double[]> lowerColumnWeights_;
    std::unique_ptr<double[]> upperColumnWeights_;
    int32_t outputRows_ = 0;
    std::unique_ptr<AxisSample[]> rows_;  // per output row, absolute row indices
    // Per source row of the box, slice zmin's rows first: known from the source, or found on first use.
    int32_t boxRows_ = 0;
    mutable std::unique_ptr<std::atomic<RowValues>[]> rowValues_;
    mutable std::atomic<int64_t> clamped_{0};
};
