#include "dicom/TDicomSlice.h"
#include "DicomSliceWriter.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/SliceRead.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// 8-bit grey slices: the bytes as stored, in every uncompressed encoding; signed samples take
// their sign from Bits Stored.
namespace {
struct EightBitCase {
    const char* name;
    int bitsStored;
    int pixelRepresentation;
    const char* photometric;
    std::vector<uint16_t> bytes;  // as stored, one sample each
    std::vector<float> values;    // what the reader must give
};

// 3 x 3 samples: an odd count, so that implicit VR (where the toolkit holds them as words)
// pads the last word.
const EightBitCase kEightBitCases[] = {
    {"unsigned", 8, 0, "MONOCHROME2", {0, 1, 127, 128, 200, 254, 255, 7, 9}, {0, 1, 127, 128, 200, 254, 255, 7, 9}},
    {"unsigned MONOCHROME1", 8, 0, "MONOCHROME1", {255, 0, 3, 4, 5, 6, 7, 8, 128}, {255, 0, 3, 4, 5, 6, 7, 8, 128}},
    {"signed", 8, 1, "MONOCHROME2", {0x80, 0xFF, 0x00, 0x7F, 0x01, 0xFE, 0x81, 0x40, 0xC0},
     {-128, -1, 0, 127, 1, -2, -127, 64, -64}},
    // 6 bits stored: bit 5 is the sign, the two bits above it are not part of the value.
    {"signed, 6 bits stored", 6, 1, "MONOCHROME2", {0x20, 0x1F, 0x3F, 0xFF, 0xC0, 0x00, 0x5F, 0x01, 0xA1},
     {-32, 31, -1, -1, 0, 0, 31, 1, -31}},
    // Unsigned samples are the whole byte, as a 16-bit unsigned sample is the whole word.
    {"unsigned, 6 bits stored", 6, 0, "MONOCHROME2", {0x20, 0x1F, 0x3F, 0xFF, 0xC0, 0x00, 0x5F, 0x01, 0xA1},
     {32, 31, 63, 255, 192, 0, 95, 1, 161}},
};

DicomSliceFields EightBitFields(const EightBitCase& c, DicomEncoding encoding)
{
    DicomSliceFields fields;
    fields.columns = 3;
    fields.rows = 3;
    fields.bitsAllocated = 8;
    fields.bitsStored = c.bitsStored;
    fields.pixelRepresentation = c.pixelRepresentation;
    fields.pixels = c.bytes;
    fields.encoding = encoding;
    fields.extra = {{0x0028, 0x0004, c.photometric}};
    return fields;
}
}  // namespace

TEST(EightBitSlice, ReadsTheStoredSamplesInEveryUncompressedEncoding)
{
    const struct {
        const char* name;
        DicomEncoding encoding;
    } encodings[] = {
        {"explicit little endian", DicomEncoding::ExplicitLittle},
        {"implicit little endian", DicomEncoding::ImplicitLittle},
        {"explicit big endian", DicomEncoding::ExplicitBig},
        {"no meta header", DicomEncoding::NoMetaHeader},
        {"deflated", DicomEncoding::DeflatedLittle},
    };
    TempFolder folder;
    for (const auto& encoding : encodings) {
        for (const EightBitCase& c : kEightBitCases) {
            SCOPED_TRACE(std::string(encoding.name) + ", " + c.name);
            WriteSlice(folder.path(), "x.dcm", EightBitFields(c, encoding.encoding));
            StderrCapture console;
            const TDicomSlice slice(folder.file("x.dcm"));
            std::vector<float> values(9, 42.0f);
            ValueRange range;
            EXPECT_TRUE(slice.ReadPixels(values.data(), &range));
            EXPECT_EQ(console.text(), "");
            EXPECT_EQ(values, c.values);
            EXPECT_EQ(slice.bitsAllocated, 8);
            EXPECT_EQ(slice.bitsStored, c.bitsStored);
            float lowest = c.values[0];
            float highest = c.values[0];
            for (float value : c.values) {
                lowest = std::min(lowest, value);
                highest = std::max(highest, value);
            }
            EXPECT_EQ(range.lowest, lowest);
            EXPECT_EQ(range.highest, highest);
        }
    }
}

TEST(EightBitSlice, RefusesWhatIsNotGreyOrNotEightOrSixteenBits)
{
    // What still cannot be read keeps its line; 8-bit data that is missing or short says so.
    struct Case {
        const char* name;
        DicomSliceFields fields;
        const char* console;
    };
    DicomSliceFields grey;
    grey.bitsAllocated = 8;
    grey.pixelRepresentation = 0;
    DicomSliceFields colour = grey;
    colour.samplesPerPixel = 3;
    DicomSliceFields palette = grey;
    palette.extra = {{0x0028, 0x0004, "PALETTE COLOR"}};
    DicomSliceFields ybr = grey;
    ybr.extra = {{0x0028, 0x0004, "YBR_FULL"}};
    DicomSliceFields thirtyTwo;
    thirtyTwo.bitsAllocated = 32;
    thirtyTwo.pixels.assign(32, 0);
    DicomSliceFields twelve;
    twelve.bitsAllocated = 12;
    DicomSliceFields one;
    one.bitsAllocated = 1;
    DicomSliceFields missing = grey;
    missing.writePixelData = false;
    DicomSliceFields shortBytes = grey;
    shortBytes.pixels = {1, 2, 3, 4, 5, 6, 7};  // 4 x 4 needs 16 bytes; written padded to 8
    const Case cases[] = {
        {"8-bit colour", colour, "this file type is not implemeted yet\n"},
        {"8-bit palette colour", palette, "this file type is not implemeted yet\n"},
        {"8-bit YBR", ybr, "this file type is not implemeted yet\n"},
        {"32 bits allocated", thirtyTwo, "this file type is not implemeted yet\n"},
        {"12 bits allocated", twelve, "this file type is not implemeted yet\n"},
        {"1 bit allocated", one, "this file type is not implemeted yet\n"},
        {"8-bit, no pixel data", missing, "no uncompressed 8-bit pixel data in this file\n"},
        {"8-bit, short pixel data", shortBytes, "pixel data holds 8 bytes, 16 needed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteSlice(folder.path(), "x.dcm", c.fields);
        const SliceRead read = ReadSlice(folder.file("x.dcm"), 16);
        ASSERT_TRUE(read.opened);
        EXPECT_FALSE(read.read);
        EXPECT_EQ(WithoutToolkitLog(read.console), c.console);
        EXPECT_EQ(read.values, std::vector<float>(16, 42.0f));
    }
}
