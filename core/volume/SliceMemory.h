#pragma once

#include <cstddef>
#include <cstdint>

// How the volume's slices are obtained and given back: every slice is its own zero-filled
// block of values floats, every table its own block of pointers.

// A zero-filled slice of values floats (at least one), its pages already mapped; null when
// memory cannot be had.
float* AllocateSlice(int64_t values);

// Frees the first count slices of table, then table itself. A null table does nothing.
void FreeSliceTable(float** table, size_t count);
