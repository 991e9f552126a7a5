// Streams that the toolkit's decoders get through with a warning only, and JPEG streams whose
// precision is not what the file's Bits Allocated says.
#include "series/LoadSeries.h"
#include "tests/decoding/CompressedFixture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {
using DamagedStreamTest = CompressedFixture;

constexpr int kColumns = 64;
constexpr int kRows = 48;
constexpr size_t kCount = kColumns * kRows;

struct WarnedDamage {
    const char* name;
    DicomEncoding encoding;
    const char* syntaxName;
    int bitsAllocated;
    int bitsStored;
    std::function<void(std::vector<uint8_t>&)> edit;
    const char* warning;  // the start of the decoder's warning
};

void CutTail(std::vector<uint8_t>& stream)
{
    stream.resize(stream.size() * 9 / 10);
}

void ZeroTail(std::vector<uint8_t>& stream)
{
    std::fill(stream.begin() + static_cast<std::ptrdiff_t>(stream.size() * 9 / 10), stream.end(), uint8_t{0});
}

// An end-of-image marker halfway through the entropy-coded data.
void EndHalfway(std::vector<uint8_t>& stream)
{
    stream[stream.size() / 2] = 0xFF;
    stream[stream.size() / 2 + 1] = 0xD9;
}

const char kRleShort[] = "RLE decoder is finished but has produced insufficient data";
const char kJpegCorrupt[] = "Corrupt JPEG data";
}  // namespace

TEST_F(DamagedStreamTest, AStreamTheDecoderWarnsAboutCannotBeDecoded)
{
    // DCMTK's RLE decoder fills a short segment and IJG decodes a corrupt stream to noise, both
    // with a warning only: the warning stays among the lines, and the slice is refused with it.
    const WarnedDamage damages[] = {
        {"RLE, last tenth cut", DicomEncoding::RleLossless, "RLE Lossless", 16, 16, CutTail, kRleShort},
        {"RLE, last tenth zeroed", DicomEncoding::RleLossless, "RLE Lossless", 16, 16, ZeroTail, kRleShort},
        {"RLE 8-bit, last tenth cut", DicomEncoding::RleLossless, "RLE Lossless", 8, 8, CutTail, kRleShort},
        {"JPEG Baseline, ended halfway", DicomEncoding::JpegBaseline, "JPEG Baseline", 8, 8, EndHalfway, kJpegCorrupt},
        {"JPEG Extended, ended halfway", DicomEncoding::JpegExtended12Bit, "JPEG Extended, Process 2+4", 16, 12,
         EndHalfway, kJpegCorrupt},
    };
    TempFolder folder;
    for (const WarnedDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        DicomSliceFields fields = GreySlice(kColumns, kRows, damage.bitsStored, false,
                                            SpreadWords(kCount, damage.bitsStored, false, 5), damage.encoding);
        fields.bitsAllocated = damage.bitsAllocated;
        fields.editStream = damage.edit;
        WriteSlice(folder.path(), "x.dcm", fields);
        const SliceRead read = ReadSlice(folder.file("x.dcm"), kCount);
        EXPECT_FALSE(read.read);
        EXPECT_EQ(read.values, std::vector<float>(kCount, 42.0f));
        const std::string warning = std::string("W: ") + damage.warning;
        const std::string refusal =
            std::string("cannot decode the pixel data (") + damage.syntaxName + "): " + damage.warning;
        const size_t warned = read.console.find(warning);
        const size_t refused = read.console.find(refusal);
        ASSERT_NE(warned, std::string::npos) << read.console;
        ASSERT_NE(refused, std::string::npos) << read.console;
        EXPECT_LT(warned, refused);
        EXPECT_EQ(read.console.find("cannot decode", refused + 1), std::string::npos) << read.console;
    }
}

TEST_F(DamagedStreamTest, AnRleSegmentThatGivesMoreBytesThanItsSamplesCannotBeDecoded)
{
    // DCMTK's RLE decoder drops what a segment gives beyond its samples without a word. The
    // second segment's first run made a run of 128 bytes: the segment gives too many.
    DicomSliceFields fields = GreySlice(kColumns, kRows, 16, false, SpreadWords(kCount, 16, false, 5),
                                        DicomEncoding::RleLossless);
    fields.editStream = [](std::vector<uint8_t>& stream) {
        const size_t second = static_cast<size_t>(stream[8] | stream[9] << 8);
        stream[second] = 0x81;
    };
    TempFolder folder;
    WriteSlice(folder.path(), "x.dcm", fields);
    const SliceRead read = ReadSlice(folder.file("x.dcm"), kCount);
    EXPECT_FALSE(read.read);
    EXPECT_EQ(read.values, std::vector<float>(kCount, 42.0f));
    EXPECT_EQ(read.console, "cannot decode the pixel data (RLE Lossless): RLE segment 2 gives more than its 3072 bytes\n");
}

TEST_F(DamagedStreamTest, ASeriesCountsTheWarnedSliceUnreadAndHoldsZerosThere)
{
    TempFolder folder;
    const std::vector<uint16_t> words = SpreadWords(kCount, 16, false, 6);
    for (int k = 0; k < 3; ++k) {
        DicomSliceFields fields = GreySlice(kColumns, kRows, 16, false, words, DicomEncoding::RleLossless);
        fields.imagePosition = "0\\0\\" + std::to_string(k);
        if (k == 1)
            fields.editStream = ZeroTail;
        WriteSlice(folder.path(), std::to_string(k + 1) + ".dcm", fields);
    }
    TVolume volume;
    StderrCapture console;
    ASSERT_TRUE(LoadSeries(volume, folder.path()).ok());
    EXPECT_NE(console.text().find("warning: 1 of 3 slices could not be read and hold zeros\n"), std::string::npos)
        << console.text();
    ASSERT_EQ(volume.depth, 3);
    EXPECT_TRUE(std::all_of(volume.slices[1], volume.slices[1] + kCount, [](float value) { return value == 0.0f; }));
    EXPECT_EQ(std::vector<float>(volume.slices[0], volume.slices[0] + kCount), AsFloats(words, false));
}

TEST_F(DamagedStreamTest, AJpegStreamOfEightBitsInASixteenBitFileGivesItsSamples)
{
    // The stream of an 8-bit file put into a file that declares 16 bits: its samples, 0 to 199,
    // the same at every read, as other decoders give them.
    std::vector<uint16_t> words(kCount);
    for (size_t i = 0; i < kCount; ++i)
        words[i] = static_cast<uint16_t>((i * 7) % 200);
    const NamedEncoding encodings[] = {
        {DicomEncoding::JpegLossless, "JPEG Lossless, Non-hierarchical, Process 14"},
        {DicomEncoding::JpegLosslessSV1, "JPEG Lossless, Non-hierarchical, 1st Order Prediction"},
    };
    TempFolder folder;
    for (const NamedEncoding& encoding : encodings) {
        SCOPED_TRACE(encoding.name);
        DicomSliceFields eightBit = GreySlice(kColumns, kRows, 8, false, words, encoding.encoding);
        eightBit.bitsAllocated = 8;
        std::vector<uint8_t> stream;
        eightBit.editStream = [&stream](std::vector<uint8_t>& encoded) { stream = encoded; };
        WriteSlice(folder.path(), "eight.dcm", eightBit);
        DicomSliceFields sixteen = GreySlice(kColumns, kRows, 8, false, words, encoding.encoding);
        sixteen.editStream = [&stream](std::vector<uint8_t>& encoded) { encoded = stream; };
        WriteSlice(folder.path(), "sixteen.dcm", sixteen);
        for (int run = 0; run < 3; ++run) {
            const SliceRead read = ReadSlice(folder.file("sixteen.dcm"), kCount);
            EXPECT_TRUE(read.read) << read.console;
            EXPECT_EQ(read.values, AsFloats(words, false)) << "run " << run;
        }
    }
}
