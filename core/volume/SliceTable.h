#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class SliceBlock;

// The slices of a volume, owned: a table with room for a fixed number of slices, filled one
// slice at a time, each slice zero-filled floats (SliceMemory): a place in one block for the
// whole volume when the table was reserved with the slices' size and that block could be had
// (or in a block it shares, ReserveIn), else a block of its own. Every slice is freed with the
// table, when it is reset, replaced or destroyed; a shared block with its last holder.
//
// Indexing is as cheap as a raw table of pointers: table[k] is slice k's first value, and
// table[k][i] its value i. Only indices below size() name slices.
class SliceTable {
public:
    SliceTable() = default;
    ~SliceTable() { Reset(); }
    SliceTable(const SliceTable&) = delete;
    SliceTable& operator=(const SliceTable&) = delete;
    // The moved-from table is left empty.
    SliceTable(SliceTable&& other) noexcept;
    SliceTable& operator=(SliceTable&& other) noexcept;

    // Frees what is held and makes room for count slices, none of them added yet; with
    // valuesEach, also tries for one block of count slices of valuesEach floats
    // (AllocateSlices), which the slices of that size then take their places in. False,
    // holding nothing, when the memory for the room cannot be had; without the block, the
    // slices are had one by one as they are added.
    bool Reserve(int32_t count, int64_t valuesEach = 0);
    // The same, the block required: false, holding nothing, when it cannot be had; Add then
    // refuses slices of another size, so that the volume lies in memory as one array of count
    // slices, slice k at block() + k * values (what is handed on whole, to numpy).
    bool ReserveBlock(int32_t count, int64_t values);
    // The same in count slices of a block shared with others (the volumes of a run), from its
    // slice first on: false, holding nothing, when they lie beyond the block; Add then takes
    // slices of the block's size alone.
    bool ReserveIn(std::shared_ptr<SliceBlock> block, int64_t first, int32_t count);
    // The first slice's place in the block of a table reserved with ReserveBlock or ReserveIn;
    // null otherwise.
    float* block() const;
    // That block itself, to be held beyond the table; null otherwise.
    const std::shared_ptr<SliceBlock>& heldBlock() const;

    // Adds the next slice: values floats (at least one), all 0, its pages mapped now or left
    // for MapSlicePages (SliceMemory). False, adding nothing, when the room is full or the
    // memory cannot be had.
    bool Add(int64_t values, bool mapNow = true);

    // Frees every slice and the room.
    void Reset();

    // The slices added so far.
    int32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    float* operator[](int32_t k) { return slices_[k]; }
    const float* operator[](int32_t k) const { return slices_[k]; }

private:
    bool InBlock(const float* slice) const;

    std::unique_ptr<float*[]> slices_;
    int32_t room_ = 0;
    int32_t size_ = 0;
    std::shared_ptr<SliceBlock> block_;  // the volume's block, or null
    int64_t first_ = 0;                  // the block's slice that is the table's first
    bool blockOnly_ = false;             // reserved with ReserveBlock or ReserveIn
};
