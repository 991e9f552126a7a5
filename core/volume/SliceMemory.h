#pragma once

#include <cstddef>
#include <cstdint>

// How a slice's memory is had and given back: a zero-filled block of floats whose pages are
// mapped before it is handed out, or a place in one block that holds a whole volume.

// A zero-filled slice of values floats (at least one); null when memory cannot be had. With
// mapNow its pages are mapped before it is handed out; without, they come when first touched
// or with MapSlicePages, so that a reader can map them on its own thread, beside other work.
float* AllocateSlice(int64_t values, bool mapNow = true);

// Maps the pages of a slice of values floats at once; it stays zero-filled. Cheaper than
// faulting them in one by one while writing.
void MapSlicePages(float* slice, int64_t values);

// Gives back a slice from AllocateSlice; null does nothing.
void FreeSlice(float* slice);

// One zero-filled block for count slices of values floats each, slice k at k * values: a
// mapping of its own, aligned to 2 MiB and marked for transparent huge pages, so that a
// volume's pages come a 2 MiB page per fault (by whichever thread first writes or maps
// them, MapSlicePages) and go back in one step. Sets bytes to the mapping's size; null when
// the memory cannot be had.
float* AllocateSlices(int64_t count, int64_t values, size_t& bytes);

// Gives back a block from AllocateSlices of that many bytes; null does nothing.
void FreeSlices(float* block, size_t bytes);
