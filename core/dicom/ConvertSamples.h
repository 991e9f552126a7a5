#pragma once

#include "volume/ValueRange.h"

#include <cstdint>

// Stored 16-bit samples as floats: the whole words, two's complement when signed. When range
// is given it is widened by every value written, in the same pass.
void ConvertWords(const uint16_t* words, int64_t count, bool isSigned, float* out, ValueRange* range);

// Widens range by every stored 16-bit sample's value, as ConvertWords widens it, without
// converting them.
void WidenByWords(const uint16_t* words, int64_t count, bool isSigned, ValueRange& range);

// 8-bit samples as floats. A signed sample's sign is bit bitsStored - 1, the bits above it
// ignored, as the decoders give it; an unsigned sample is the whole byte, as a 16-bit
// unsigned sample is the whole word.
void ConvertBytes(const uint8_t* bytes, int64_t count, bool isSigned, int32_t bitsStored, float* out,
                  ValueRange* range);
