#pragma once

#include <cstdint>

// What the decoders and the size checks need of an image's attributes, as the slice reader
// read them (0 for a missing one).
struct ImageShape {
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t numberOfFrames = 0;
    int32_t bitsAllocated = 0;
    int32_t pixelRepresentation = 0;  // 0 unsigned samples, anything else two's complement
    int32_t samplesPerPixel = 0;
};
