#include "volume/SliceTable.h"

#include "volume/SliceMemory.h"

#include <new>
#include <utility>

SliceTable::SliceTable(SliceTable&& other) noexcept
{
    *this = std::move(other);
}

SliceTable& SliceTable::operator=(SliceTable&& other) noexcept
{
    if (this != &other) {
        Reset();
        slices_ = std::move(other.slices_);
        room_ = std::exchange(other.room_, 0);
        size_ = std::exchange(other.size_, 0);
        block_ = std::exchange(other.block_, nullptr);
        blockBytes_ = std::exchange(other.blockBytes_, 0);
        blockValues_ = std::exchange(other.blockValues_, 0);
        blockOnly_ = std::exchange(other.blockOnly_, false);
    }
    return *this;
}

bool SliceTable::Reserve(int32_t count, int64_t valuesEach)
{
    Reset();
    slices_.reset(new (std::nothrow) float*[count > 0 ? static_cast<size_t>(count) : 0]());
    if (!slices_)
        return false;
    room_ = count > 0 ? count : 0;
    if (valuesEach > 0 && room_ > 0) {
        block_ = AllocateSlices(room_, valuesEach, blockBytes_);
        blockValues_ = block_ != nullptr ? valuesEach : 0;
    }
    return true;
}

bool SliceTable::ReserveBlock(int32_t count, int64_t values)
{
    const int64_t each = values > 0 ? values : 1;
    if (!Reserve(count > 0 ? count : 1, each) || block_ == nullptr) {
        Reset();
        return false;
    }
    room_ = count > 0 ? count : 0;
    blockOnly_ = true;
    return true;
}

bool SliceTable::InBlock(const float* slice) const
{
    return block_ != nullptr && slice >= block_ && slice < block_ + blockValues_ * room_;
}

bool SliceTable::Add(int64_t values, bool mapNow)
{
    if (size_ >= room_ || (blockOnly_ && (values > 0 ? values : 1) != blockValues_))
        return false;
    float* slice = nullptr;
    if (block_ != nullptr && values == blockValues_) {
        slice = block_ + static_cast<size_t>(size_) * static_cast<size_t>(values);
        if (mapNow)
            MapSlicePages(slice, values);
    } else {
        slice = AllocateSlice(values, mapNow);
    }
    if (slice == nullptr)
        return false;
    slices_[size_++] = slice;
    return true;
}

void SliceTable::Reset()
{
    for (int32_t k = 0; k < size_; ++k) {
        if (!InBlock(slices_[k]))
            FreeSlice(slices_[k]);
    }
    FreeSlices(block_, blockBytes_);
    slices_.reset();
    room_ = 0;
    size_ = 0;
    block_ = nullptr;
    blockBytes_ = 0;
    blockValues_ = 0;
    blockOnly_ = false;
}
