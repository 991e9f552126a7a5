#include "dicom/ImagesHeld.h"

#include "decoding/PixelDataSize.h"
#include "dicom/TDicomSlice.h"

#include <algorithm>

Status CheckImagesHeld(const TDicomSlice& file, const ImageLayout& layout)
{
    const int32_t frames = layout.kind == ImageLayoutKind::Mosaic ? 1 : static_cast<int32_t>(layout.images.size());
    ImageShape shape = file.shape();
    // Enhanced frames may be counted by their functional groups alone.
    shape.numberOfFrames = std::max(shape.numberOfFrames, frames);
    return CheckPixelDataHoldsFrames(file.fileFormat.get(), shape, frames);
}
