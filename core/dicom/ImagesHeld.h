#pragma once

#include "dicom/ImageLayout.h"
#include "report/Status.h"

struct TDicomSlice;

// Whether the Pixel Data of an opened multi-image file can hold the images its layout lays
// out, told from the element's length or the compressed frames' streams, before any memory
// is taken for them (CheckPixelDataHoldsFrames: every frame of classic or enhanced frames,
// the one frame of a mosaic). A file declaring 20,000 frames over the bytes of a few would
// otherwise load or stream every missing frame as zeros. Fails with what the pixel data holds.
Status CheckImagesHeld(const TDicomSlice& file, const ImageLayout& layout);
