/*
 * Owns slices through an array of smart pointers, so dropping the array frees each slice through
 * the deleter. Reserve must come before Add, which fills places in order and counts a slice only
 * once its memory was had.
 */
#include "volume/SliceTable.h"

#include "volume/SliceMemory.h"

#include <new>
#include <utility>

void SliceTable::SliceDeleter::operator()(float* slice) const
{
    FreeSlice(slice);
}

SliceTable::SliceTable(SliceTable&& other) noexcept
{
    *this = std::move(other);
}

SliceTable& SliceTable::operator=(SliceTable&& other) noexcept
{
    if (this != &other) {
        // The move frees this table's old slices; the source's counts are then zeroed to match its
        // null array.
        slices_ = std::move(other.slices_);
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

bool SliceTable::Add(int64_t values, bool mapNow)
{
    if (size_ >= room_)
        return false;
    Slice slice(AllocateSlice(values, mapNow));
    if (!slice)
        return false;
    slices_[size_++] = std::move(slice);
    return true;
}

void SliceTable::Reset()
{
    slices_.reset();
    room_ = 0;
    size_ = 0;
}
