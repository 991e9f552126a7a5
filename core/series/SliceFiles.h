#pragma once

#include <string>
#include <vector>

#include <cstdint>

// The files of a series: their names relative to folder ("IM1", "a/b/IM2"), in the loader's
// name order (SliceNameLess). A slice's file is folder + "/" + name. A series held by one
// multi-frame or mosaic file names that file alone, and images lists its frames or tiles
// (from 0) that make the series; otherwise images is empty: one image per file.
struct SliceFiles {
    std::string folder;
    std::vector<std::string> names;
    std::vector<int32_t> images;
};
