/*
 * Hands out rescaled copies of another source's slices, one shared buffer per slice with a count
 * of its users. The first Acquire fills the buffer, the last Release frees it, and one mutex
 * guards both, so a second thread never sees a half-filled slice.
 */
#include "export/RescaledSliceSource.h"

#include <new>

const float* RescaledSliceSource::Acquire(int32_t k)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Held& held = held_[k];
    if (held.users++ > 0)
        return held.values.get();
    const VolumeGeometry geometry = inner_.geometry();
    const size_t count = static_cast<size_t>(geometry.counts.x) * static_cast<size_t>(geometry.counts.y);
    // A slice of no values still gets one element, since a null return means failure.
    held.values.reset(new (std::nothrow) float[count > 0 ? count : 1]);
    const float* stored = held.values ? inner_.Acquire(k) : nullptr;
    if (stored == nullptr) {
        if (!held.values && failure_.ok())
            failure_ = Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory");
        // Drops the user counted above, so that a later Acquire of k tries afresh.
        held_.erase(k);
        return nullptr;
    }
    for (size_t i = 0; i < count; ++i)
        held.values[i] = static_cast<float>(slope_ * static_cast<double>(stored[i]) + intercept_);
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
