#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// One zero-filled block of memory for count slices of values floats each, slice k at
// slice(k) (AllocateSlices: on a 2 MiB boundary, marked for transparent huge pages), given
// back with the last of its holders. Several slice tables may lie in one block (the volumes of
// a run, one after another), and whoever hands the block on whole (to numpy) holds it too.
class SliceBlock {
public:
    // Null when the memory cannot be had, or for a count or values below 1.
    static std::shared_ptr<SliceBlock> Allocate(int64_t count, int64_t values);
    ~SliceBlock();
    SliceBlock(const SliceBlock&) = delete;
    SliceBlock& operator=(const SliceBlock&) = delete;

    float* slice(int64_t k) const { return data_ + static_cast<size_t>(k) * static_cast<size_t>(values_); }
    int64_t count() const { return count_; }
    int64_t values() const { return values_; }

private:
    SliceBlock(float* data, size_t bytes, int64_t count, int64_t values)
        : data_(data), bytes_(bytes), count_(count), values_(values)
    {
    }

    float* data_;
    size_t bytes_;
    int64_t count_;
    int64_t values_;
};
