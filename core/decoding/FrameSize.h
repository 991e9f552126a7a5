#pragma once

#include "report/Status.h"

#include <cstdint>
#include <vector>

#include <dcmtk/dcmdata/dcxfer.h>

// Checks, without decoding, that the compressed stream of one frame in syntax can give
// columns x rows samples, as its file's attributes declare. A decoder handed a smaller frame
// leaves the rest of its buffer as it was; a file declaring far more than its stream holds
// would have that much memory taken for nothing.
// - JPEG (every process) and JPEG-LS: the frame header (SOF) must name columns x rows.
// - JPEG 2000: the image size (SIZ) of the codestream, bare or in a JP2 file, must be
//   columns x rows (image offset taken off).
// - RLE: the stream names no size, but a PackBits byte pair gives at most 128 bytes, so its
//   segments must be at least segments x columns x rows / 64 bytes long.
// Then, for JPEG 2000 and JPEG's DCT processes, the stream must be long enough for that many
// samples at the most any stream packs into a byte (a JPEG 2000 stream of 2 KB declaring
// 8192 x 8192 is not).
// Fails, with the reason for the console, for a frame of another size, a stream too short for
// it, a header that cannot be found, or a syntax none of these covers.
Status CheckFrameSize(const std::vector<uint8_t>& stream, E_TransferSyntax syntax, int32_t columns, int32_t rows);

// The sample precision (bits) that the frame header of a JPEG or JPEG-LS stream names; 0 when
// it has none. IJG decodes a stream of 8 bits or fewer into one byte per sample, whatever the
// file's Bits Allocated says.
int32_t JpegSamplePrecision(const std::vector<uint8_t>& stream);
