#pragma once

#include "DicomSliceWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Registers the decoders, as both programs do at start.
struct CompressedFixture : ::testing::Test {
    CompressedFixture();
};

// An encoding with its transfer syntax's name as DCMTK gives it (and the console shows it).
struct NamedEncoding {
    DicomEncoding encoding;
    const char* name;
};

// The lossless syntaxes, each of which must give back the uncompressed words exactly.
extern const NamedEncoding kLosslessEncodings[5];

// Pseudo-random bitsStored-bit samples (seeded), both ends of the range included, as an
// uncompressed file holds them: a signed sample sign-extended to 16 bits.
std::vector<uint16_t> SpreadWords(size_t count, int bitsStored, bool isSigned, int seed);

// A grey slice of columns x rows samples in encoding.
DicomSliceFields GreySlice(int columns, int rows, int bitsStored, bool isSigned, const std::vector<uint16_t>& words,
                           DicomEncoding encoding);

// What reading one file gave: ReadPixels' result, the values (42 where nothing was written)
// and everything printed while the file was opened and read.
struct SliceRead {
    bool read = false;
    std::vector<float> values;
    std::string console;
};
SliceRead ReadSlice(const std::string& path, size_t count);

// The 16-bit words (two's complement for signed samples) as the reader turns them into floats.
std::vector<float> AsFloats(const std::vector<uint16_t>& words, bool isSigned);
