#pragma once

#include "decoding/ImageShape.h"
#include "report/Status.h"

#include <cstdint>

#include <dcmtk/dcmdata/dcxfer.h>

class DcmDataset;
class DcmPixelData;

// Decodes frame (from 0; ReadFrameStream finds its fragments) of a dataset's compressed (encapsulated) Pixel Data, held in syntax,
// into columns * rows 16-bit words: exactly the words its uncompressed twin holds, signed or
// unsigned, and for a lossy syntax what the reference decoder gives (DCMTK's own RLE, IJG
// JPEG and CharLS JPEG-LS decoders, which RegisterDecoders makes known; OpenJPEG for JPEG
// 2000). Signed samples of fewer than 16 bits come out sign-extended to the whole word
// (except 16-bit RLE, which keeps whole words as they were). 8-bit samples (Bits Allocated 8)
// come out one per word, signed ones extended from bit Bits Stored - 1 (bit 7 without it).
// A JPEG stream of 8 bits or fewer gives its samples one per word whatever Bits Allocated says.
// words must hold columns * rows words and is left undefined on failure.
// Fails, with a reason for the console, for colour or multi-sample images, Bits Allocated
// other than 8 and 16, a syntax without a decoder, a frame whose size (in the attributes or in the stream's own header, CheckFrameSize)
// does not match rows and columns, a stream the decoder refuses, and a stream the decoder
// warns is corrupt or short (the warning is the reason); with OutOfMemory when the decoder
// cannot have its memory.
Status DecodeFrame(DcmDataset& dataset, const ImageShape& shape, DcmPixelData& pixelData, E_TransferSyntax syntax,
                   int32_t frame, uint16_t* words);
