#include "export/RescaledSliceSource.h"

#include "export/RescaleValues.h"

#include <new>

namespace {
// Words are rescaled from their values, which are exact as floats: the same results. A value
// beyond the float range (a slope of 1e300) is held as the largest float of its sign, not as an
// infinity: the resampler's zero weights would turn that into NaN and NaN into an uncounted 0,
// where the value is simply above the 16-bit range, clamped and counted.
template <typename Sample>
void Rescale(const Sample* stored, size_t count, double slope, double intercept, float* values)
{
    const double largest = std::numeric_limits<float>::max();
    for (size_t i = 0; i < count; ++i)
        values[i] = RescaledValue(stored[i], slope, intercept);
}
}  // namespace

// Rescales slice k of inner into values; false when inner cannot give it.
bool RescaledSliceSource::RescaleSlice(int32_t k, size_t count, float* values)
{
    const SliceValueType type = inner_.valueType();
    if (type == SliceValueType::Float) {
        const float* stored = inner_.Acquire(k);
        if (stored != nullptr)
            Rescale(stored, count, slope_, intercept_, values);
        return stored != nullptr;
    }
    const uint16_t* words = inner_.AcquireWords(k);
    if (words != nullptr && type == SliceValueType::SignedWords)
        Rescale(reinterpret_cast<const int16_t*>(words), count, slope_, intercept_, values);
    else if (words != nullptr)
        Rescale(words, count, slope_, intercept_, values);
    return words != nullptr;
}

const float* RescaledSliceSource::Acquire(int32_t k)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Held& held = held_[k];
    if (held.users++ > 0)
        return held.values.get();
    const VolumeGeometry geometry = inner_.geometry();
    const size_t count = static_cast<size_t>(geometry.counts.x) * static_cast<size_t>(geometry.counts.y);
    held.values.reset(new (std::nothrow) float[count > 0 ? count : 1]);
    if (!held.values || !RescaleSlice(k, count, held.values.get())) {
        if (!held.values && failure_.ok())
            failure_ = Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory");
        held_.erase(k);
        return nullptr;
    }
    inner_.Release(k);
    return held.values.get();
}

void RescaledSliceSource::Release(int32_t k)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto held = held_.find(k);
    if (held != held_.end() && --held->second.users == 0)
        held_.erase(held);
}

Status RescaledSliceSource::failure() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_.ok() ? inner_.failure() : failure_;
}
