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

// Checks, after CheckRleHeader, that each segment's PackBits runs give exactly bytes bytes (one
// per sample): DCMTK's decoder fills what a short segment leaves with a warning only, and
// silently drops what a long one gives beyond, both signs of a damaged stream. Bytes after
// the last run that completes a segment (its padding) are ignored.
Status CheckRleSegments(const std::vector<uint8_t>& stream, uint32_t segments, uint64_t bytes);
