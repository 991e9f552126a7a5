#pragma once

#include "report/Status.h"

struct TDicomSlice;

// Whether an opened slice's Pixel Data can hold the columns x rows values its attributes
// declare, found without decoding and without taking memory of that size: uncompressed, the
// element's length must cover columns x rows samples of Bits Allocated bits (at least one);
// compressed, the first frame's stream must declare that size (CheckFrameSize). Fails, with
// what the pixel data holds for the message, when it is missing, shorter, of another size, or
// in a transfer syntax that DCMTK does not know or whose frames cannot be sized. The slice
// must be open, its columns and rows positive.
Status CheckPixelDataHoldsSize(const TDicomSlice& slice);
