#pragma once

#include <string>
#include <vector>

// The files of a series: their names relative to folder ("IM1", "a/b/IM2"), in the loader's
// name order (SliceNameLess). A slice's file is folder + "/" + name.
struct SliceFiles {
    std::string folder;
    std::vector<std::string> names;
};
