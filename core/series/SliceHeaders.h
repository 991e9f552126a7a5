#pragma once

#include "dicom/ImageHeader.h"
#include "series/SeriesImages.h"
#include "series/SliceFiles.h"

#include <cstdint>
#include <memory>
#include <vector>

// One slice of a loaded series as its file's header tells it: the header, and which of the
// file's images the slice is (0 for a file of one image, else its frame or mosaic tile).
struct SliceHeader {
    std::shared_ptr<const ImageHeader> header;
    int32_t image = 0;
};

// Slice k's header, for k in the load's order (images, as SeriesScan::images gives them);
// empty when files holds no headers.
std::vector<SliceHeader> SliceHeadersOf(const SliceFiles& files, const std::vector<ImageRef>& images);
