#pragma once

#include "report/Status.h"

#include <cstdint>
#include <vector>

class DcmPixelSequence;

// The compressed stream of the first frame of encapsulated Pixel Data: its fragments
// concatenated, in order, into stream (a per-file buffer; the decoders read one piece).
// A single-frame image (numberOfFrames 0 or 1) owns every fragment after the Basic Offset
// Table, whether the table is empty or not. With several frames the first frame runs up to the
// offset table's second entry; without a table it is the first fragment alone.
// Fails when there is no fragment or one cannot be read from the file.
Status ReadFirstFrameStream(DcmPixelSequence& sequence, int32_t numberOfFrames, std::vector<uint8_t>& stream);
