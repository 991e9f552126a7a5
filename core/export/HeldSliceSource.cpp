/*
 * Computes slices on demand and shares each by a count of its users: the first Acquire allocates
 * and fills the buffer, the last Release frees it. One mutex covers the map, the counts and the
 * computing, so other callers wait while a slice is worked out.
 */
#include "export/HeldSliceSource.h"

#include <new>

const float* HeldSliceSource::Acquire(int32_t k)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Held& held = held_[k];
    if (held.users++ > 0)
        return held.values.get();
    const VolumeGeometry slices = geometry();
    const size_t count = static_cast<size_t>(slices.counts.x) * static_cast<size_t>(slices.counts.y);
    held.values.reset(new (std::nothrow) float[count > 0 ? count : 1]);
    if (!held.values || !Compute(k, held.values.get())) {
        if (!held.values && failure_.ok())
            failure_ = Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory");
        // A failed slice leaves no entry, so a later Acquire of k tries again and a Release of k
        // does nothing.
        held_.erase(k);
        return nullptr;
    }
    return held.values.get();
}

void HeldSliceSource::Release(int32_t k)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto held = held_.find(k);
    if (held != held_.end() && --held->second.users == 0)
        held_.erase(held);
}

Status HeldSliceSource::failure() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_.ok() ? inner_.failure() : failure_;
}
