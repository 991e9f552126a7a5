#include "export/RescaledSliceSource.h"

#include "export/RescaleValues.h"


namespace {
// Words are rescaled from their values, which are exact as floats: the same results.
template <typename Sample>
void Rescale(const Sample* stored, size_t count, double slope, double intercept, float* values)
{
    for (size_t i = 0; i < count; ++i)
        values[i] = RescaledValue(stored[i], slope, intercept);
}
}  // namespace

// Rescales slice k of inner into values; false when inner cannot give it.
bool RescaledSliceSource::Compute(int32_t k, float* values)
{
    const VolumeGeometry geometry = inner_.geometry();
    const size_t count = static_cast<size_t>(geometry.counts.x) * static_cast<size_t>(geometry.counts.y);
    const SliceValueType type = inner_.valueType();
    if (type == SliceValueType::Float) {
        const float* stored = inner_.Acquire(k);
        if (stored == nullptr)
            return false;
        Rescale(stored, count, slope_, intercept_, values);
    } else {
        const uint16_t* words = inner_.AcquireWords(k);
        if (words == nullptr)
            return false;
        if (type == SliceValueType::SignedWords)
            Rescale(reinterpret_cast<const int16_t*>(words), count, slope_, intercept_, values);
        else
            Rescale(words, count, slope_, intercept_, values);
    }
    inner_.Release(k);
    return true;
}
