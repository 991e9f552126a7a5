/*
 * Checks that 8-bit and deflated slices reach a TVolume as the float values their samples stand
 * for, and that a first file with too few 8-bit samples is refused. Each test writes two small
 * files into a TempFolder, loads the folder with LoadSeries and compares status, console text and
 * volume. The first test registers the decoders before it loads anything, which its RLE row relies
 * on.
 */
#include "series/LoadSeries.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/RegisterDecoders.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Series of 8-bit slices and of deflated slices load as series of 16-bit slices do; the size
// check before memory counts 8-bit samples as bytes.
namespace {
// Samples are raw bit patterns in 16-bit words whatever bitsAllocated says; with
// pixelRepresentation 1 they stand for signed values, so 0x80 in 8 bits is expected back as -128
// and 0xFF as -1. The size is 2 x 2 unless the caller changes it afterwards, and z becomes the
// third part of the image position.
DicomSliceFields Slice(int bitsAllocated, int pixelRepresentation, const std::vector<uint16_t>& samples, double z,
                       DicomEncoding encoding)
{
    DicomSliceFields fields;
    fields.columns = 2;
    fields.rows = 2;
    fields.bitsAllocated = bitsAllocated;
    fields.pixelRepresentation = pixelRepresentation;
    fields.pixels = samples;
    fields.pixelSpacing = "0.5\\0.5";
    fields.imagePosition = "0\\0\\" + std::to_string(z);
    fields.encoding = encoding;
    return fields;
}
}  // namespace

TEST(EightBitAndDeflatedSeries, LoadWithTheStoredValues)
{
    struct Case {
        const char* name;
        int bitsAllocated;
        int pixelRepresentation;
        DicomEncoding encoding;
        std::vector<uint16_t> first;
        std::vector<uint16_t> second;
        std::vector<float> firstValues;
        std::vector<float> secondValues;
        // The whole expected output. The range at its end covers both slices: in the first row 0
        // and 255 both come from the first slice, and 7 to 10 of the second lie between them.
        const char* console;
    };
    const Case cases[] = {
        {"8-bit unsigned", 8, 0, DicomEncoding::ExplicitLittle, {0, 255, 128, 1}, {7, 8, 9, 10},
         {0, 255, 128, 1}, {7, 8, 9, 10}, "resolution 2 2 2\n[0/2]done...0.000000 255.000000\n"},
        {"8-bit signed, implicit VR", 8, 1, DicomEncoding::ImplicitLittle, {0x80, 0x7F, 0xFF, 0}, {1, 2, 3, 4},
         {-128, 127, -1, 0}, {1, 2, 3, 4}, "resolution 2 2 2\n[0/2]done...-128.000000 127.000000\n"},
        {"8-bit unsigned, RLE", 8, 0, DicomEncoding::RleLossless, {0, 255, 128, 1}, {7, 8, 9, 10},
         {0, 255, 128, 1}, {7, 8, 9, 10}, "resolution 2 2 2\n[0/2]done...0.000000 255.000000\n"},
        {"16-bit signed, deflated", 16, 1, DicomEncoding::DeflatedLittle, {0x8000, 0x7FFF, 0xFFFF, 0}, {1, 2, 3, 4},
         {-32768, 32767, -1, 0}, {1, 2, 3, 4}, "resolution 2 2 2\n[0/2]done...-32768.000000 32767.000000\n"},
        {"8-bit signed, deflated", 8, 1, DicomEncoding::DeflatedLittle, {0x80, 0x7F, 0xFF, 0}, {1, 2, 3, 4},
         {-128, 127, -1, 0}, {1, 2, 3, 4}, "resolution 2 2 2\n[0/2]done...-128.000000 127.000000\n"},
    };
    RegisterDecoders();  // as both programs do at start
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteSlice(folder.path(), "1.dcm", Slice(c.bitsAllocated, c.pixelRepresentation, c.first, 0, c.encoding));
        WriteSlice(folder.path(), "2.dcm", Slice(c.bitsAllocated, c.pixelRepresentation, c.second, 1.5, c.encoding));
        TVolume volume;
        StderrCapture console;
        const Status loaded = LoadSeries(volume, folder.path());
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        EXPECT_EQ(console.text(), c.console);
        ASSERT_EQ(volume.depth, 2);
        EXPECT_EQ(std::vector<float>(volume.slices[0], volume.slices[0] + 4), c.firstValues);
        EXPECT_EQ(std::vector<float>(volume.slices[1], volume.slices[1] + 4), c.secondValues);
        // The distance between the two files' positions, z 0 and z 1.5.
        EXPECT_EQ(volume.pitchZ, 1.5);
    }
}

TEST(EightBitAndDeflatedSeries, AShortEightBitFirstFileIsRefusedBeforeMemory)
{
    // 3 x 3 samples need 9 bytes: 8 are too few, 10 (9 padded to even) are enough.
    struct Case {
        const char* name;
        size_t samples;
        bool loads;
    };
    const Case cases[] = {{"9 bytes", 9, true}, {"8 bytes", 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        for (const int k : {1, 2}) {
            // Both files get the same number of samples, all 5, so a load that succeeds prints the
            // range 5 to 5. Slice sets 2 x 2, hence the new size below.
            DicomSliceFields fields = Slice(8, 0, std::vector<uint16_t>(c.samples, 5), k, DicomEncoding::ExplicitLittle);
            fields.columns = 3;
            fields.rows = 3;
            WriteSlice(folder.path(), std::to_string(k) + ".dcm", fields);
        }
        TVolume volume;
        StderrCapture console;
        const Status loaded = LoadSeries(volume, folder.path());
        if (c.loads) {
            EXPECT_TRUE(loaded.ok()) << loaded.message();
            EXPECT_EQ(console.text(), "resolution 3 3 2\n[0/2]done...5.000000 5.000000\n");
            EXPECT_EQ(volume.depth, 2);
        } else {
            EXPECT_EQ(loaded.code(), StatusCode::Unreadable);
            EXPECT_EQ(loaded.message(), "cannot load the series: the first file, 1.dcm, declares 3 x 3 values, but its "
                                        "pixel data holds 8 bytes, 9 needed");
            // The size line is printed before the check fails, but no progress line follows, as no
            // slice has been loaded by then.
            EXPECT_EQ(console.text(), "resolution 3 3 2\n");
            EXPECT_EQ(volume.depth, 0);
        }
    }
}
