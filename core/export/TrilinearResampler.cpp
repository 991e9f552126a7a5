#include "export/TrilinearResampler.h"

#include "cpu/VectorClones.h"

#include <algorithm>
#include <limits>
#include <new>
#include <type_traits>

namespace {
// How many output rows ahead the source rows are prefetched: far enough for memory to
// answer, near enough that the rows stay in the cache until used.
const int32_t kPrefetchRows = 4;

template <typename T>
std::unique_ptr<T[]> TryAllocate(int64_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count)]);
}

// Counts of a row's values, written without branches so that the loop vectorises.
// NaN fails every comparison; an infinity minus itself is NaN.
struct ValueCounts {
    int32_t finite = 0;
    int32_t in16BitRange = 0;
};

// Every 16-bit word is exact as a float, so words are counted as the floats of their values.
template <typename Sample>
WITH_VECTOR_CLONES ValueCounts CountValues(const Sample* values, int32_t count)
{
    ValueCounts counts;
    for (int32_t i = 0; i < count; ++i) {
        const float value = static_cast<float>(values[i]);
        counts.finite += value - value == 0.0f;
        counts.in16BitRange += (value >= -32768.0f) & (value <= 32767.0f);
    }
    return counts;
}

// Asks the processor to bring count values into its second-level cache ahead of use, one
// 64-byte line at a time (a hint: no value changes). The first use of a source slice reads it
// from memory, and the processor's own prefetching starts afresh at every 4 KiB page (two rows
// of 512 floats); without the hint the resampler would mostly wait. The second level, not the
// first, so that the hints do not queue behind the first level's few outstanding misses.
template <typename Sample>
void PrefetchValues(const Sample* values, int32_t count)
{
    const int32_t valuesPerLine = 64 / sizeof(Sample);
    for (int32_t i = 0; i < count; i += valuesPerLine)
        __builtin_prefetch(values + i, 0, 1);
}

// v raised to the type's least value if smaller (-32768 for 16-bit samples), lowered to its
// greatest if larger, truncated toward zero; NaN, which passes both limits, is 0. clamped
// counts the values whose truncation lies outside the range (NaN is none of them), without a
// branch, so that the loops still vectorise. A float is v rounded to float, never clamped.
template <typename Out>
Out ToSample(double v, int64_t& clamped)
{
    if constexpr (std::is_floating_point_v<Out>) {
        return static_cast<Out>(v);
    } else {
        constexpr double least = std::numeric_limits<Out>::min();
        constexpr double greatest = std::numeric_limits<Out>::max();
        clamped += (v >= greatest + 1.0) | (v <= least - 1.0);
        const double limited = std::min(std::max(v, least), greatest);
        return static_cast<Out>(v == v ? limited : 0.0);
    }
}
}  // namespace

bool TrilinearResampler::Prepare(SliceSource& source, const ClipBox& box, const AxisCounts& outputCounts,
                                 const AxisValues& rates, SampleType samples)
{
    samples_ = samples;
    const VolumeGeometry geometry = source.geometry();
    source_ = &source;
    valueType_ = source.valueType();
    prefetch_ = !source.WritesSlicesOnAcquire();
    width_ = geometry.counts.x;
    box_ = box;
    rateZ_ = rates.z;
    columnCount_ = box.xmax - box.xmin + 1;
    outputColumns_ = outputCounts.x;
    outputRows_ = outputCounts.y;
    lowerColumns_ = TryAllocate<int32_t>(outputCounts.x);
    upperColumns_ = TryAllocate<int32_t>(outputCounts.x);
    lowerColumnWeights_ = TryAllocate<double>(outputCounts.x);
    upperColumnWeights_ = TryAllocate<double>(outputCounts.x);
    rows_ = TryAllocate<AxisSample>(outputCounts.y);
    boxRows_ = box.ymax - box.ymin + 1;
    const int64_t boxSourceRows = int64_t{boxRows_} * (box.zmax - box.zmin + 1);
    rowValues_ = TryAllocate<std::atomic<RowValues>>(boxSourceRows);
    if (!lowerColumns_ || !upperColumns_ || !lowerColumnWeights_ || !upperColumnWeights_ || !rows_ || !rowValues_)
        return false;
    // A slice whose values the source knows to lie within the 16-bit range need not be looked
    // at, nor any of signed words.
    for (int32_t slice = box.zmin; slice <= box.zmax; ++slice) {
        const bool within = valueType_ == SliceValueType::SignedWords || source.KnownWithin16BitRange(slice);
        const RowValues known = within ? RowValues::In16BitRange : RowValues::NotKnown;
        for (int32_t row = 0; row < boxRows_; ++row)
            rowValues_[int64_t{slice - box.zmin} * boxRows_ + row].store(known, std::memory_order_relaxed);
    }
    columnPerColumn_ = outputColumns_ == columnCount_;
    columnsUnweighted_ = columnPerColumn_;
    for (int32_t k = 0; k < outputCounts.x; ++k) {
        const AxisSample x = SampleAlongAxis(k, rates.x, box.xmin, box.xmax);
        lowerColumns_[k] = x.lower - box.xmin;
        upperColumns_[k] = x.upper - box.xmin;
        lowerColumnWeights_[k] = x.lowerWeight;
        upperColumnWeights_[k] = x.weight;
        const bool lastColumn = k == outputCounts.x - 1;
        columnPerColumn_ = columnPerColumn_ && lowerColumns_[k] == k && (lastColumn || upperColumns_[k] == k + 1);
        columnsUnweighted_ = columnsUnweighted_ && lowerColumns_[k] == k && x.weight == 0.0;
    }
    for (int32_t j = 0; j < outputCounts.y; ++j)
        rows_[j] = SampleAlongAxis(j, rates.y, box.ymin, box.ymax);
    return true;
}

std::unique_ptr<double[]> TrilinearResampler::NewScratch() const
{
    // u: one value per source column of the box.
    return TryAllocate<double>(columnCount_);
}

// The answer depends on the row alone, so two threads racing here store the same value:
// relaxed order is enough. A row is looked at just before its first use, which then finds
// it in the cache rather than in memory.
template <typename Sample>
TrilinearResampler::RowValues TrilinearResampler::ValuesOf(int32_t slice, const Sample* values, int32_t row) const
{
    std::atomic<RowValues>& place = rowValues_[int64_t{slice - box_.zmin} * boxRows_ + (row - box_.ymin)];
    RowValues known = place.load(std::memory_order_relaxed);
    if (known == RowValues::NotKnown) {
        const size_t rowStart = static_cast<size_t>(row) * static_cast<size_t>(width_) + box_.xmin;
        const ValueCounts counts = CountValues(values + rowStart, columnCount_);
        known = counts.in16BitRange == columnCount_ ? RowValues::In16BitRange
                : counts.finite == columnCount_     ? RowValues::Finite
                                                    : RowValues::Any;
        place.store(known, std::memory_order_relaxed);
    }
    return known;
}

template <typename Sample, typename Out>
WITH_VECTOR_CLONES int64_t TrilinearResampler::ResampleRow(const Sample* lower, const Sample* upper,
                                                           const AxisSample& z, RowValues values, int32_t row,
                                                           double* u, unsigned char* samples) const
{
    int64_t clamped = 0;
    const AxisSample& y = rows_[row];
    const size_t width = static_cast<size_t>(width_);
    const size_t lowerRowStart = static_cast<size_t>(y.lower) * width + box_.xmin;
    const size_t upperRowStart = static_cast<size_t>(y.upper) * width + box_.xmin;
    const Sample* a0 = lower + lowerRowStart;  // slice below, row y0
    const Sample* a1 = lower + upperRowStart;  // slice below, row y1
    const Sample* b0 = upper + lowerRowStart;  // slice above, row y0
    const Sample* b1 = upper + upperRowStart;  // slice above, row y1
    const double fz = z.weight;
    const double gz = z.lowerWeight;
    const double fy = y.weight;
    const double gy = y.lowerWeight;
    const bool finite = values >= RowValues::Finite;
    // Locals, not members: a byte store could alias a member, which would keep the loops
    // below from vectorising.
    const int32_t columnCount = columnCount_;
    const int32_t outputColumns = outputColumns_;
    // Only signed 16-bit samples may skip their limits for values known to lie within them.
    constexpr bool kSigned16 = std::is_same_v<Out, int16_t>;
    constexpr size_t kBytes = sizeof(Out);

    if (finite && fy == 0.0 && columnsUnweighted_) {
        // The common case (full resolution along x and y): each sample is its u, formed and
        // converted in one pass, the same operations as below without storing u between them.
        if (kSigned16 && values == RowValues::In16BitRange) {
            for (int32_t k = 0; k < outputColumns; ++k)
                PutLittleEndian(static_cast<Out>(static_cast<double>(b0[k]) * fz + static_cast<double>(a0[k]) * gz),
                                samples + kBytes * k);
        } else {
            for (int32_t k = 0; k < outputColumns; ++k)
                PutLittleEndian(
                    ToSample<Out>(static_cast<double>(b0[k]) * fz + static_cast<double>(a0[k]) * gz, clamped),
                    samples + kBytes * k);
        }
        return clamped;
    }
    if (finite && fy == 0.0) {
        for (int32_t c = 0; c < columnCount; ++c)
            u[c] = static_cast<double>(b0[c]) * fz + static_cast<double>(a0[c]) * gz;
    } else {
        for (int32_t c = 0; c < columnCount; ++c) {
            const double atY0 = static_cast<double>(b0[c]) * fz + static_cast<double>(a0[c]) * gz;
            const double atY1 = static_cast<double>(b1[c]) * fz + static_cast<double>(a1[c]) * gz;
            u[c] = atY1 * fy + atY0 * gy;
        }
    }

    if (finite && columnsUnweighted_) {
        if (kSigned16 && values == RowValues::In16BitRange) {
            for (int32_t k = 0; k < outputColumns; ++k)
                PutLittleEndian(static_cast<Out>(u[k]), samples + kBytes * k);
        } else {
            for (int32_t k = 0; k < outputColumns; ++k)
                PutLittleEndian(ToSample<Out>(u[k], clamped), samples + kBytes * k);
        }
        return clamped;
    }
    const double* gx = lowerColumnWeights_.get();
    const double* fx = upperColumnWeights_.get();
    const int32_t* x0 = lowerColumns_.get();
    const int32_t* x1 = upperColumns_.get();
    int32_t k = 0;
    if (columnPerColumn_) {
        for (; k < outputColumns - 1; ++k)
            PutLittleEndian(ToSample<Out>(gx[k] * u[k] + u[k + 1] * fx[k], clamped), samples + kBytes * k);
    }
    for (; k < outputColumns; ++k)
        PutLittleEndian(ToSample<Out>(gx[k] * u[x0[k]] + u[x1[k]] * fx[k], clamped), samples + kBytes * k);
    return clamped;
}

void TrilinearResampler::ResampleSlices(const int32_t* slices, int32_t count, double* scratch,
                                        unsigned char* const* samples) const
{
    switch (valueType_) {
    case SliceValueType::Float:
        return ResampleSlicesFrom<float>(slices, count, scratch, samples);
    case SliceValueType::SignedWords:
        return ResampleSlicesFrom<int16_t>(slices, count, scratch, samples);
    case SliceValueType::UnsignedWords:
        return ResampleSlicesFrom<uint16_t>(slices, count, scratch, samples);
    }
}

template <typename Sample>
void TrilinearResampler::ResampleSlicesFrom(const int32_t* slices, int32_t count, double* scratch,
                                            unsigned char* const* samples) const
{
    switch (samples_) {
    case SampleType::Int16:
        return ResampleSlicesOf<Sample, int16_t>(slices, count, scratch, samples);
    case SampleType::UInt16:
        return ResampleSlicesOf<Sample, uint16_t>(slices, count, scratch, samples);
    case SampleType::Int8:
        return ResampleSlicesOf<Sample, int8_t>(slices, count, scratch, samples);
    case SampleType::UInt8:
        return ResampleSlicesOf<Sample, uint8_t>(slices, count, scratch, samples);
    case SampleType::Float32:
        return ResampleSlicesOf<Sample, float>(slices, count, scratch, samples);
    }
}

template <typename Sample, typename Out>
void TrilinearResampler::ResampleSlicesOf(const int32_t* slices, int32_t count, double* scratch,
                                          unsigned char* const* samples) const
{
    // Per output slice: where it lies along z and its two source slices.
    AxisSample z[kMaxSlicesAtOnce];
    const Sample* lower[kMaxSlicesAtOnce] = {};
    const Sample* upper[kMaxSlicesAtOnce] = {};
    int32_t acquired = 0;  // output slices whose source slices are held
    for (; acquired < count; ++acquired) {
        const int32_t j = acquired;
        z[j] = SampleAlongAxis(slices[j], rateZ_, box_.zmin, box_.zmax);
        lower[j] = AcquireAs<Sample>(*source_, z[j].lower);
        if (lower[j] == nullptr)
            break;
        upper[j] = AcquireAs<Sample>(*source_, z[j].upper);
        if (upper[j] == nullptr) {
            source_->Release(z[j].lower);
            break;
        }
    }
    const size_t rowBytes = sizeof(Out) * static_cast<size_t>(outputColumns_);
    int64_t clamped = 0;
    for (int32_t row = 0; acquired == count && row < outputRows_; ++row) {
        const AxisSample& y = rows_[row];
        for (int32_t j = 0; j < count; ++j) {
            if (prefetch_ && row + kPrefetchRows < outputRows_) {
                // Neighbouring output slices mostly share their source slices: each is
                // fetched once.
                const size_t ahead = static_cast<size_t>(rows_[row + kPrefetchRows].upper) * width_ + box_.xmin;
                if (j == 0 || lower[j] != lower[j - 1])
                    PrefetchValues(lower[j] + ahead, columnCount_);
                if (upper[j] != lower[j] && (j == 0 || upper[j] != upper[j - 1]))
                    PrefetchValues(upper[j] + ahead, columnCount_);
            }
            const RowValues values =
                std::min({ValuesOf(z[j].lower, lower[j], y.lower), ValuesOf(z[j].lower, lower[j], y.upper),
                          ValuesOf(z[j].upper, upper[j], y.lower), ValuesOf(z[j].upper, upper[j], y.upper)});
            clamped +=
                ResampleRow<Sample, Out>(lower[j], upper[j], z[j], values, row, scratch, samples[j] + row * rowBytes);
        }
    }
    if (clamped > 0)
        clamped_.fetch_add(clamped, std::memory_order_relaxed);
    for (int32_t j = 0; j < acquired; ++j) {
        source_->Release(z[j].upper);
        source_->Release(z[j].lower);
    }
}
