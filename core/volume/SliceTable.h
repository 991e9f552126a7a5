#pragma once

#include <cstdint>
#include <memory>

// How a slice's memory goes back: a slice of its own is freed alone (FreeSlice); a part of a
// block (own false) goes with the block.
struct SliceRelease {
    bool own = true;
    void operator()(float* slice) const;
};

// The slices of a volume, owned: a table with room for a fixed number of slices, filled one
// slice at a time, each slice a separate zero-filled block of floats (SliceMemory), or, when
// the room was had with ReserveBlock, the next part of one zero-filled block of them all, so
// that the whole volume lies in memory as one array (handed to numpy as it is). Every slice
// is freed with the table, when it is reset, replaced or destroyed.
//
// Indexing is as cheap as a raw table of pointers: table[k] is slice k's first value, and
// table[k][i] its value i. Only indices below size() name slices.
class SliceTable {
public:
    SliceTable() = default;
    // The moved-from table is left empty.
    SliceTable(SliceTable&& other) noexcept;
    SliceTable& operator=(SliceTable&& other) noexcept;

    // Frees what is held and makes room for count slices, none of them added yet. False,
    // holding nothing, when the memory for the room cannot be had.
    bool Reserve(int32_t count);
    // The same, with the memory of count slices of values floats each had now as one block
    // (its pages left for MapSlicePages): Add then hands out its parts in order, slice k at
    // block() + k * values, and refuses any other size. False, holding nothing, when the
    // memory cannot be had.
    bool ReserveBlock(int32_t count, int64_t values);

    // Adds the next slice: values floats (at least one), all 0, its pages mapped now or left
    // for MapSlicePages (SliceMemory). False, adding nothing, when the room is full or the
    // memory cannot be had.
    bool Add(int64_t values, bool mapNow = true);

    // Frees every slice and the room.
    void Reset();

    // The slices added so far.
    int32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The block of a table reserved with ReserveBlock; null otherwise.
    float* block() { return block_.get(); }
    const float* block() const { return block_.get(); }

    float* operator[](int32_t k) { return slices_[k].get(); }
    const float* operator[](int32_t k) const { return slices_[k].get(); }

private:
    using Slice = std::unique_ptr<float[], SliceRelease>;

    std::unique_ptr<float[], SliceRelease> block_;
    int64_t blockSliceValues_ = 0;
    std::unique_ptr<Slice[]> slices_;
    int32_t room_ = 0;
    int32_t size_ = 0;
};
