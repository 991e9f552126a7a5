#pragma once

#include "decoding/ImageShape.h"
#include "report/Status.h"

class DcmFileFormat;

// Whether an opened file's Pixel Data can hold the columns x rows values its attributes
// declare, found without decoding and without taking memory of that size: uncompressed, the
// element's length must cover columns x rows samples of Bits Allocated bits (at least one);
// compressed, the first frame's stream must declare that size (CheckFrameSize). Fails, with
// what the pixel data holds for the message, when it is missing, shorter, of another size, or
// in a transfer syntax that DCMTK does not know or whose frames cannot be sized, or when the
// file is null (not opened). The shape is the file's own, its columns and rows positive.
Status CheckPixelDataHoldsSize(DcmFileFormat* file, const ImageShape& shape);

// The same for a file of several images, before memory is taken for them: uncompressed, the
// element must cover frames whole frames of columns x rows samples; compressed, the first
// frame's stream must declare that size and the last frame's stream must be there (the
// offset table or the fragments tell it). frames is what the layout holds (1 for a mosaic).
Status CheckPixelDataHoldsFrames(DcmFileFormat* file, const ImageShape& shape, int32_t frames);
