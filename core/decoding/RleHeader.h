#pragma once

#include "report/Status.h"

#include <cstdint>
#include <vector>

// Checks the 64-byte header of one frame's RLE Lossless stream before DCMTK's decoder reads
// it: that decoder trusts the segment offsets and reads past its buffer when they point
// outside the stream. Sound means exactly `segments` segments (2 for 16-bit grey: high bytes,
// then low bytes), the first starting right after the header, each later one after the one
// before, all inside the stream.
Status CheckRleHeader(const std::vector<uint8_t>& stream, uint32_t segments);
