#pragma once

#include <cstdint>

// Where a file keeps its pixel words just as they are read: one uncompressed image of 16-bit
// samples, in a little-endian syntax, whose Pixel Data ends the file. Such words can be read
// with one read call and no parse, and converted as ReadPixels converts them (ConvertWords).
struct StoredWords {
    int64_t offset = -1;  // of the first word in the file; -1 when they are not kept so
    bool isSigned = false;
};
