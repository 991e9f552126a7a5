#pragma once

#include "dicom/ImageHeader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The files of a series: their names relative to folder ("IM1", "a/b/IM2"), in the loader's
// name order (SliceNameLess). A slice's file is folder + "/" + name. A series held by one
// multi-frame or mosaic file names that file alone, and images lists its frames or tiles
// (from 0) that make the series; otherwise images is empty: one image per file. headers, when
// not empty, are the files' headers read already (by discovery), in the names' order: the load
// takes them instead of reading them again.
struct SliceFiles {
    std::string folder;
    std::vector<std::string> names;
    std::vector<int32_t> images;
    std::vector<std::shared_ptr<const ImageHeader>> headers;
};
