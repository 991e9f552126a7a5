#pragma once

#include <cstdint>
#include <memory>

// The slices of a volume, owned: a table with room for a fixed number of slices, filled one
// slice at a time, each slice a separate zero-filled block of floats (SliceMemory). Every
// slice is freed with the table, when it is reset, replaced or destroyed.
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

    // Adds the next slice: values floats (at least one), all 0, its pages mapped now or left
    // for MapSlicePages (SliceMemory). False, adding nothing, when the room is full or the
    // memory cannot be had.
    bool Add(int64_t values, bool mapNow = true);

    // Frees every slice and the room.
    void Reset();

    // The slices added so far.
    int32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    float* operator[](int32_t k) { return slices_[k].get(); }
    const float* operator[](int32_t k) const { return slices_[k].get(); }

private:
    struct SliceDeleter {
        void operator()(float* slice) const;
    };
    using Slice = std::unique_ptr<float[], SliceDeleter>;

    std::unique_ptr<Slice[]> slices_;
    int32_t room_ = 0;
    int32_t size_ = 0;
};
