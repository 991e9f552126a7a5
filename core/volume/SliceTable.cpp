/*
 * Keeps a table of slice pointers whose memory comes from one block, from separate allocations, or
 * from a mix of both. A Reserve call sets the room and perhaps the block, Add then fills the
 * places in order, and Reset tells the two kinds of memory apart by address to free each the right
 * way.
 */
#include "volume/SliceTable.h"

#include "volume/SliceBlock.h"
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
        // Frees this table's own slices first; overwriting the pointers would leak those allocated
        // one by one.
        Reset();
        slices_ = std::move(other.slices_);
        room_ = std::exchange(other.room_, 0);
        size_ = std::exchange(other.size_, 0);
        block_ = std::move(other.block_);
        first_ = std::exchange(other.first_, 0);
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
    // A block that cannot be had is no failure here: block_ stays null and Add allocates each
    // slice by itself.
    if (valuesEach > 0 && room_ > 0)
        block_ = SliceBlock::Allocate(room_, valuesEach);
    return true;
}

bool SliceTable::ReserveBlock(int32_t count, int64_t values)
{
    const int64_t each = values > 0 ? values : 1;
    // At least one slice is reserved, so even a count of 0 gets a block and block() is not null;
    // room_ is then set back to the real count.
    if (!Reserve(count > 0 ? count : 1, each) || block_ == nullptr) {
        Reset();
        return false;
    }
    room_ = count > 0 ? count : 0;
    blockOnly_ = true;
    return true;
}

bool SliceTable::ReserveIn(std::shared_ptr<SliceBlock> block, int64_t first, int32_t count)
{
    // Reserve comes last because it resets the table. The block survives that even if this table
    // was its last other holder, since the parameter holds it too.
    if (block == nullptr || first < 0 || count < 0 || first + count > block->count() || !Reserve(count)) {
        Reset();
        return false;
    }
    block_ = std::move(block);
    first_ = first;
    blockOnly_ = true;
    return true;
}

float* SliceTable::block() const
{
    return blockOnly_ ? block_->slice(first_) : nullptr;
}

const std::shared_ptr<SliceBlock>& SliceTable::heldBlock() const
{
    static const std::shared_ptr<SliceBlock> kNone;
    return blockOnly_ ? block_ : kNone;
}

bool SliceTable::InBlock(const float* slice) const
{
    return block_ != nullptr && slice >= block_->slice(first_) && slice < block_->slice(first_ + room_);
}

bool SliceTable::Add(int64_t values, bool mapNow)
{
    if (size_ >= room_ || (blockOnly_ && (values > 0 ? values : 1) != block_->values()))
        return false;
    float* slice = nullptr;
    // Slice first_ + size_ of the block is the next free place: with first_ 20 and 3 slices added,
    // slice 23. Slices of another size get memory of their own.
    if (block_ != nullptr && values == block_->values()) {
        slice = block_->slice(first_ + size_);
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
    // Must run before block_, first_ and room_ are cleared, since InBlock reads them; a pointer
    // into the block must not reach FreeSlice.
    for (int32_t k = 0; k < size_; ++k) {
        if (!InBlock(slices_[k]))
            FreeSlice(slices_[k]);
    }
    block_.reset();
    slices_.reset();
    room_ = 0;
    size_ = 0;
    first_ = 0;
    blockOnly_ = false;
}
