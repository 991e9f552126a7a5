#pragma once

#include "DicomSliceWriter.h"
#include "tests/support/SliceRead.h"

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

// Writes compressed and its uncompressed twin into folder, then expects the compressed one to
// read without a line into the twin's values, which are words as the reader turns them into floats.
void ExpectDecodedAsTwin(const std::string& folder, const DicomSliceFields& compressed,
                         const DicomSliceFields& twin, const std::vector<uint16_t>& words, bool isSigned);

// The 16-bit words (two's complement for signed samples) as the reader turns them into floats.
std::vector<float> AsFloats(const std::vector<uint16_t>& words, bool isSigned);
