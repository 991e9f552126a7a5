#pragma once

#include <cstdint>

// How one slice's memory is had and given back: a zero-filled block of floats whose pages
// are mapped before it is handed out.

// A zero-filled slice of values floats (at least one), its pages already mapped; null when
// memory cannot be had.
float* AllocateSlice(int64_t values);

// Gives back a slice from AllocateSlice; null does nothing.
void FreeSlice(float* slice);
