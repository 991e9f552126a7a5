#include "volume/SliceTable.h"

#include "volume/SliceMemory.h"

#include <new>
#include <utility>

void SliceRelease::operator()(float* slice) const
{
    if (own)
        FreeSlice(slice);
}

SliceTable::SliceTable(SliceTable&& other) noexcept
{
    *this = std::move(other);
}

SliceTable& SliceTable::operator=(SliceTable&& other) noexcept
{
    if (this != &other) {
        slices_ = std::move(other.slices_);
        block_ = std::move(other.block_);
        blockSliceValues_ = std::exchange(other.blockSliceValues_, 0);
        room_ = std::exchange(other.room_, 0);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool SliceTable::Reserve(int32_t count)
{
    Reset();
    slices_.reset(new (std::nothrow) Slice[count > 0 ? static_cast<size_t>(count) : 0]);
    if (!slices_)
        return false;
    room_ = count > 0 ? count : 0;
    return true;
}

bool SliceTable::ReserveBlock(int32_t count, int64_t values)
{
    if (!Reserve(count))
        return false;
    const int64_t sliceValues = values > 0 ? values : 1;
    block_.reset(AllocateSlice(sliceValues * (count > 0 ? count : 1), false));
    if (!block_) {
        Reset();
        return false;
    }
    blockSliceValues_ = sliceValues;
    return true;
}

bool SliceTable::Add(int64_t values, bool mapNow)
{
    if (size_ >= room_)
        return false;
    if (block_) {
        if ((values > 0 ? values : 1) != blockSliceValues_)
            return false;
        float* part = block_.get() + size_ * blockSliceValues_;
        if (mapNow)
            MapSlicePages(part, blockSliceValues_);
        slices_[size_++] = Slice(part, SliceRelease{false});
        return true;
    }
    Slice slice(AllocateSlice(values, mapNow));
    if (!slice)
        return false;
    slices_[size_++] = std::move(slice);
    return true;
}

void SliceTable::Reset()
{
    // The parts of the block first, then the block.
    slices_.reset();
    block_.reset();
    blockSliceValues_ = 0;
    room_ = 0;
    size_ = 0;
}
