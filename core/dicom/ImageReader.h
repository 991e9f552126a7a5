#pragma once

#include "dicom/ImageLayout.h"
#include "dicom/TDicomSlice.h"
#include "volume/ValueRange.h"

#include <cstdint>
#include <memory>

// Reads the images of one opened file: its only image (layout kind Single, image 0), a frame,
// or a tile of a mosaic (the mosaic read once, on the first tile asked for). Both file and
// layout must outlive the reader.
class ImageReader {
public:
    ImageReader(const TDicomSlice& file, const ImageLayout& layout) : file_(file), layout_(layout) {}

    // Writes image's values to out (layout.columns x layout.rows; the file's columns x rows for
    // a single image) and widens range by them; false, with the reader's console line, when it
    // cannot be read.
    bool Read(int32_t image, float* out, ValueRange& range);

private:
    const TDicomSlice& file_;
    const ImageLayout& layout_;
    bool mosaicRead_ = false;
    bool mosaicOk_ = false;
    std::unique_ptr<float[]> mosaic_;
};
