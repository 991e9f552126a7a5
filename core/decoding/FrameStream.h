#pragma once

#include "report/Status.h"

#include <cstdint>
#include <vector>

class DcmPixelSequence;

// The compressed stream of frame (from 0) of encapsulated Pixel Data: its fragments
// concatenated, in order, into stream (a per-file buffer; the decoders read one piece).
// A single-frame image (numberOfFrames 0 or 1) owns every fragment after the Basic Offset
// Table, whether the table is empty or not. With several frames, frame j runs from the offset
// table's entry j up to entry j + 1 (the last to the end); without a table, frame 0 is the first
// fragment alone, and frame j the fragment j + 1 when there is one fragment per frame.
// Fails when there is no fragment, one cannot be read from the file, or frame lies beyond
// what the table or the fragments tell.
Status ReadFrameStream(DcmPixelSequence& sequence, int32_t numberOfFrames, int32_t frame, std::vector<uint8_t>& stream);
