/*
 * Checks that CheckFrameSize accepts a compressed stream whose size matches the expected one and
 * refuses one that disagrees, declares no size or is too short for its samples. EncodedStream has
 * the writer encode a small image and catches the resulting bytes; DeclareStreamSize then patches
 * the size in them, so a test can pair a tiny stream with a huge claim. The last test goes through
 * a file and TDicomSlice instead, to show that the refusal leaves the output buffer untouched.
 */
#include "decoding/FrameSize.h"
#include "dicom/TDicomSlice.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/RegisterDecoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {
// A 6 x 4 slice of 12-bit unsigned samples in encoding, and the compressed stream the writer made.
std::vector<uint8_t> EncodedStream(const TempFolder& folder, DicomEncoding encoding)
{
    constexpr int columns = 6;
    constexpr int rows = 4;
    DicomSliceFields fields;
    fields.columns = columns;
    fields.rows = rows;
    fields.bitsStored = 12;
    fields.pixelRepresentation = 0;
    // The largest sample is 23 * 157 = 3611, so the remainder changes nothing here and the values
    // fit 12 bits.
    for (int i = 0; i < columns * rows; ++i)
        fields.pixels.push_back(static_cast<uint16_t>(i * 157 % 4096));
    fields.encoding = encoding;
    std::vector<uint8_t> stream;
    // The writer hands over the encoded bytes during WriteSlice, so stream is filled only by that
    // call; the bytes are copied and written unchanged.
    fields.editStream = [&stream](std::vector<uint8_t>& encoded) { stream = encoded; };
    WriteSlice(folder.path(), "encoded.dcm", fields);
    return stream;
}
// Writes the low bytes of value, highest first: 8192 in two bytes becomes 0x20, 0x00. The stream
// must already reach to at + bytes, as nothing is grown.
void PutBigEndian(std::vector<uint8_t>& stream, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        stream[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

// Makes a bare JPEG 2000 codestream's image size (SIZ), or a JPEG stream's frame header
// (SOF), declare columns x rows; the coded data stays that of the small image.
void DeclareStreamSize(std::vector<uint8_t>& stream, uint32_t columns, uint32_t rows)
{
    for (size_t at = 0; at + 12 < stream.size(); ++at) {
        if (stream[at] != 0xFF)
            continue;
        if (stream[at + 1] == 0x51) {  // SIZ: Lsiz, Rsiz, Xsiz, Ysiz
            // The marker, Lsiz and Rsiz take two bytes each, which puts Xsiz at 6 and Ysiz four
            // bytes later.
            PutBigEndian(stream, at + 6, columns, 4);
            PutBigEndian(stream, at + 10, rows, 4);
            return;
        }
        // The range stops before 0xC4, which marks Huffman tables and not a frame.
        if (stream[at + 1] >= 0xC0 && stream[at + 1] <= 0xC3) {  // SOF: Lf, P, Y, X
            // Y comes before X here, the reverse of SIZ; the marker, the length and the one-byte
            // precision precede it.
            PutBigEndian(stream, at + 5, rows, 2);
            PutBigEndian(stream, at + 7, columns, 2);
            return;
        }
    }
    ADD_FAILURE() << "no image size in the stream";
}
}  // namespace

TEST(FrameSize, RefusesAJpeg2000OrDctStreamFarTooShortForTheSizeItDeclares)
{
    // A few hundred bytes declaring 8192 x 8192 samples: beyond a byte per 64 x 64 samples for
    // JPEG 2000, a bit per 8 x 8 block for the DCT. The same declared size is plausible for
    // the syntaxes without a bound (JPEG-LS) and a size as small as the image passes.
    struct Case {
        const char* name;
        DicomEncoding encoding;
        E_TransferSyntax syntax;
        uint64_t fewestBytes;  // for 8192 x 8192; 0 when not bounded
    };
    // For JPEG 2000, 128 x 128 blocks at one byte each are 16384 bytes. For the DCT, 1024 x 1024
    // blocks at one bit each are 1048576 bits, or 131072 bytes.
    const Case cases[] = {
        {"JPEG 2000 lossless", DicomEncoding::Jpeg2000Lossless, EXS_JPEG2000LosslessOnly, 16384},
        {"JPEG 2000", DicomEncoding::Jpeg2000, EXS_JPEG2000, 16384},
        {"JPEG Extended", DicomEncoding::JpegExtended12Bit, EXS_JPEGProcess2_4, 131072},
        {"JPEG Lossless", DicomEncoding::JpegLossless, EXS_JPEGProcess14, 0},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> stream = EncodedStream(folder, c.encoding);
        // Stream and caller agree on 8192 x 8192, so the refusal has to come from the stream's
        // length, not from a mismatch.
        DeclareStreamSize(stream, 8192, 8192);
        const Status checked = CheckFrameSize(stream, c.syntax, 8192, 8192);
        if (c.fewestBytes == 0) {
            EXPECT_TRUE(checked.ok()) << checked.message();
            continue;
        }
        EXPECT_EQ(checked.message(), "a stream of " + std::to_string(stream.size()) +
                                         " bytes cannot hold 8192 x 8192 samples (at least " +
                                         std::to_string(c.fewestBytes) + " bytes)");
        DeclareStreamSize(stream, 6, 4);
        EXPECT_TRUE(CheckFrameSize(stream, c.syntax, 6, 4).ok());
    }
}

TEST(FrameSize, ReadsTheSizeEachCompressedStreamDeclares)
{
    struct Case {
        const char* name;
        DicomEncoding encoding;
        E_TransferSyntax syntax;
    };
    const Case cases[] = {
        {"JPEG Lossless", DicomEncoding::JpegLossless, EXS_JPEGProcess14},
        {"JPEG Lossless SV1", DicomEncoding::JpegLosslessSV1, EXS_JPEGProcess14SV1},
        {"JPEG Extended", DicomEncoding::JpegExtended12Bit, EXS_JPEGProcess2_4},
        {"JPEG-LS", DicomEncoding::JpegLsLossless, EXS_JPEGLSLossless},
        {"JPEG-LS near-lossless", DicomEncoding::JpegLsNearLossless, EXS_JPEGLSLossy},
        {"JPEG 2000 lossless", DicomEncoding::Jpeg2000Lossless, EXS_JPEG2000LosslessOnly},
        {"JPEG 2000", DicomEncoding::Jpeg2000, EXS_JPEG2000},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> stream = EncodedStream(folder, c.encoding);
        ASSERT_FALSE(stream.empty());
        EXPECT_TRUE(CheckFrameSize(stream, c.syntax, 6, 4).ok());
        // 4 x 6 has as many samples but swaps the sides, 6 x 5 differs in the rows alone, and
        // 60000 x 60000 must still be reported as a mismatch, not as a stream too short.
        for (const auto& [columns, rows] : {std::pair{4, 6}, std::pair{6, 5}, std::pair{60000, 60000}}) {
            const Status other = CheckFrameSize(stream, c.syntax, columns, rows);
            EXPECT_EQ(other.message(), "the stream holds 6 x 4 samples, " + std::to_string(columns) + " x " +
                                           std::to_string(rows) + " expected");
        }
    }
}

TEST(FrameSize, BoundsRleByWhatItsBytesCanHold)
{
    TempFolder folder;
    const std::vector<uint8_t> stream = EncodedStream(folder, DicomEncoding::RleLossless);
    // An RLE header holds no image size, so the check rests on capacity. 30000 x 30000 makes
    // 900000000 bytes per segment, and the two segments of 16-bit words would need at least
    // 28125000 bytes of stream.
    EXPECT_TRUE(CheckFrameSize(stream, EXS_RLELossless, 6, 4).ok());
    // 64 bytes of output per byte of segment at most: a few bytes cannot make 30000 x 30000.
    EXPECT_EQ(CheckFrameSize(stream, EXS_RLELossless, 30000, 30000).message(),
              "the RLE stream of " + std::to_string(stream.size()) +
                  " bytes cannot hold 2 segments of 30000 x 30000 samples");
    // 63 bytes are one short of the 64-byte RLE header; the 100 below hold a whole header whose
    // segment count is zero.
    EXPECT_FALSE(CheckFrameSize(std::vector<uint8_t>(63, 0), EXS_RLELossless, 1, 1).ok());
    EXPECT_EQ(CheckFrameSize(std::vector<uint8_t>(100, 0), EXS_RLELossless, 1, 1).message(),
              "the RLE header names 0 segments");
}

TEST(FrameSize, FindsTheCodestreamOfAJp2FileAndRefusesWhatHasNoSize)
{
    TempFolder folder;
    const std::vector<uint8_t> codestream = EncodedStream(folder, DicomEncoding::Jpeg2000Lossless);
    // Signature box, file type box, then the codestream box running to the end (length 0).
    static const uint8_t kBoxes[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A,
                                     0x00, 0x00, 0x00, 0x14, 'f',  't',  'y',  'p',  'j',  'p',  '2',  ' ',
                                     0x00, 0x00, 0x00, 0x00, 'j',  'p',  '2',  ' ',  0x00, 0x00, 0x00, 0x00,
                                     'j',  'p',  '2',  'c'};
    std::vector<uint8_t> jp2(std::begin(kBoxes), std::end(kBoxes));
    // The codestream goes right behind the 40 bytes of boxes (12, 20 and 8), so its size has to be
    // found past them.
    jp2.resize(sizeof kBoxes + codestream.size());
    std::copy(codestream.begin(), codestream.end(), jp2.begin() + sizeof kBoxes);
    EXPECT_TRUE(CheckFrameSize(jp2, EXS_JPEG2000, 6, 4).ok());
    EXPECT_EQ(CheckFrameSize(jp2, EXS_JPEG2000, 6, 5).message(), "the stream holds 6 x 4 samples, 6 x 5 expected");

    const std::vector<uint8_t> jpeg = EncodedStream(folder, DicomEncoding::JpegLossless);
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        E_TransferSyntax syntax;
        const char* message;
    };
    // The transfer syntax decides how the bytes are parsed: the same JPEG stream fails when named
    // JPEG 2000 and when named uncompressed. The first 10 bytes of the codestream end two bytes
    // into Xsiz, so the size is there only in part.
    const Case cases[] = {
        {"JPEG cut before its frame header", {0xFF, 0xD8, 0xFF, 0xC4, 0x00}, EXS_JPEGProcess14,
         "the stream has no JPEG frame header"},
        {"JPEG scan before any frame header", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08}, EXS_JPEGProcess14,
         "the stream has no JPEG frame header"},
        {"no JPEG start", {0x00, 0x01, 0x02}, EXS_JPEGProcess14SV1, "the stream does not start with a JPEG image"},
        {"JPEG 2000 cut short", std::vector<uint8_t>(codestream.begin(), codestream.begin() + 10), EXS_JPEG2000,
         "the stream has no JPEG 2000 image size"},
        {"JPEG stream named JPEG 2000", jpeg, EXS_JPEG2000LosslessOnly, "the stream has no JPEG 2000 image size"},
        {"uncompressed syntax", jpeg, EXS_LittleEndianExplicit, "no frame size can be read in this transfer syntax"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckFrameSize(c.stream, c.syntax, 6, 4).message(), c.message);
    }
}

TEST(FrameSize, AJpegFrameSmallerThanItsFileDeclaresIsRefusedNotHalfWritten)
{
    // The JPEG decoder fills only the frame it finds: the rest of the slice would hold
    // whatever its buffer held before.
    RegisterDecoders();
    TempFolder folder;
    DicomSliceFields fields;
    fields.pixels = std::vector<uint16_t>(16, 7);
    fields.encoding = DicomEncoding::JpegLosslessSV1;
    WriteSlice(folder.path(), "small.dcm", fields);
    // The file now claims 8 x 8 while its stream still holds 4 x 4.
    DeclareSize(folder.file("small.dcm"), 8, 8);

    StderrCapture console;
    // The image's samples are all 7, so a 42 that survives marks a float the reader did not write.
    std::vector<float> values(64, 42.0f);
    {
        const TDicomSlice slice(folder.file("small.dcm"));
        EXPECT_FALSE(slice.ReadPixels(values.data()));
    }
    EXPECT_EQ(WithoutToolkitLog(console.text()),
              "cannot decode the pixel data (JPEG Lossless, Non-hierarchical, 1st Order Prediction): "
              "the stream holds 4 x 4 samples, 8 x 8 expected\n");
    EXPECT_EQ(values, std::vector<float>(64, 42.0f));
}
