/*
 * Registers the decoders, builds grey test slices with repeatable samples and checks that a
 * compressed slice reads back exactly like an uncompressed one. SpreadWords makes the stored
 * words, GreySlice wraps them with a size and an encoding, and ExpectDecodedAsTwin writes both
 * slices, reads them back and compares them with AsFloats of the same words.
 */
#include "tests/decoding/CompressedFixture.h"

#include "tests/support/SeriesFixture.h"
#include "toolkit/RegisterDecoders.h"

CompressedFixture::CompressedFixture()
{
    RegisterDecoders();
}

const NamedEncoding kLosslessEncodings[5] = {
    {DicomEncoding::RleLossless, "RLE Lossless"},
    {DicomEncoding::JpegLossless, "JPEG Lossless, Non-hierarchical, Process 14"},
    {DicomEncoding::JpegLosslessSV1, "JPEG Lossless, Non-hierarchical, 1st Order Prediction"},
    {DicomEncoding::JpegLsLossless, "JPEG-LS Lossless"},
    {DicomEncoding::Jpeg2000Lossless, "JPEG 2000 (Lossless only)"},
};

std::vector<uint16_t> SpreadWords(size_t count, int bitsStored, bool isSigned, int seed)
{
    // With 12 bits, span is 4096: signed samples run from -2048 to 2047, unsigned ones from 0 to
    // 4095.
    const int32_t span = int32_t{1} << bitsStored;
    const int32_t lowest = isSigned ? -span / 2 : 0;
    std::vector<uint16_t> words(count);
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so they are shifted out before the
        // remainder is taken.
        int32_t value = lowest + static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(span));
        if (i == 0)
            value = lowest;
        else if (i == 1)
            value = lowest + span - 1;
        // The cast keeps the low 16 bits, so -2048 is stored as 0xF800.
        words[i] = static_cast<uint16_t>(value);
    }
    return words;
}

DicomSliceFields GreySlice(int columns, int rows, int bitsStored, bool isSigned, const std::vector<uint16_t>& words,
                           DicomEncoding encoding)
{
    DicomSliceFields fields;
    fields.columns = columns;
    fields.rows = rows;
    fields.bitsStored = bitsStored;
    fields.pixelRepresentation = isSigned ? 1 : 0;
    fields.pixelSpacing = "0.5\\0.5";
    fields.imagePosition = "0\\0\\0";
    fields.pixels = words;
    fields.encoding = encoding;
    return fields;
}

void ExpectDecodedAsTwin(const std::string& folder, const DicomSliceFields& compressed,
                         const DicomSliceFields& twin, const std::vector<uint16_t>& words, bool isSigned)
{
    WriteSlice(folder, "compressed.dcm", compressed);
    WriteSlice(folder, "twin.dcm", twin);
    const SliceRead decoded = ReadSlice(folder + "/compressed.dcm", words.size());
    const SliceRead uncompressed = ReadSlice(folder + "/twin.dcm", words.size());
    EXPECT_TRUE(decoded.read);
    EXPECT_EQ(decoded.console, "");
    EXPECT_EQ(decoded.values, uncompressed.values);
    // Comparing the twin with words as well catches a misreading that both files share, which the
    // comparison above would let pass.
    EXPECT_EQ(uncompressed.values, AsFloats(words, isSigned));
}

std::vector<float> AsFloats(const std::vector<uint16_t>& words, bool isSigned)
{
    std::vector<float> values;
    for (uint16_t word : words)
        values.push_back(isSigned ? static_cast<float>(static_cast<int16_t>(word)) : static_cast<float>(word));
    return values;
}
