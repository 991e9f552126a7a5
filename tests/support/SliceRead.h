#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What opening and reading one file gave: whether it opened, ReadPixels' result, the values
// (42 where nothing was written) and everything printed while the file was opened and read.
struct SliceRead {
    bool opened = false;
    bool read = false;
    std::vector<float> values;
    std::string console;
};
SliceRead ReadSlice(const std::string& path, size_t count);
