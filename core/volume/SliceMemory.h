#pragma once

#include <cstdint>

// How one slice's memory is had and given back: a zero-filled block of floats whose pages
// are mapped before it is handed out.

// A zero-filled slice of values floats (at least one); null when memory cannot be had. With
// mapNow its pages are mapped before it is handed out; without, they come when first touched
// or with MapSlicePages, so that a reader can map them on its own thread, beside other work.
float* AllocateSlice(int64_t values, bool mapNow = true);

// Maps the pages of a slice of values floats at once; it stays zero-filled. Cheaper than
// faulting them in one by one while writing.
void MapSlicePages(float* slice, int64_t values);

// Gives back a slice from AllocateSlice; null does nothing.
void FreeSlice(float* slice);
