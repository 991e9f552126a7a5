/*
 * Ties a mapping from AllocateSlices to a shared owner whose destructor gives it back with the
 * same byte count.
 */
#include "volume/SliceBlock.h"

#include "volume/SliceMemory.h"

#include <new>

std::shared_ptr<SliceBlock> SliceBlock::Allocate(int64_t count, int64_t values)
{
    size_t bytes = 0;
    float* data = AllocateSlices(count, values, bytes);
    if (data == nullptr)
        return nullptr;
    SliceBlock* block = new (std::nothrow) SliceBlock(data, bytes, count, values);
    // No object owns the mapping yet, so it must be given back here.
    if (block == nullptr) {
        FreeSlices(data, bytes);
        return nullptr;
    }
    return std::shared_ptr<SliceBlock>(block);
}

SliceBlock::~SliceBlock()
{
    FreeSlices(data_, bytes_);
}
