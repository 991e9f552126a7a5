/*
 * Reads single compressed files and checks three outcomes: a good stream gives the exact words, an
 * unsupported or damaged one is refused with one console line, and a file of several frames gives
 * the frame asked for. Samples are made from a seed, written in an encoding and a fragment layout,
 * and read into a buffer of floats. A buffer that still holds 42 everywhere shows that a refused
 * read wrote nothing. The tests are tables of cases run over the lossless encodings, with a trace
 * naming the combination that failed.
 */
#include "dicom/TDicomSlice.h"
#include "tests/decoding/CompressedFixture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {
using CompressedSliceTest = CompressedFixture;

constexpr int kColumns = 13;
constexpr int kRows = 7;
constexpr size_t kCount = kColumns * kRows;
}  // namespace

TEST_F(CompressedSliceTest, LosslessSyntaxesGiveTheUncompressedWordsInEveryFragmentLayout)
{
    struct Samples {
        int bitsStored;
        bool isSigned;
    };
    // The 12-bit samples are stored in 16-bit words, so a negative one must come back with its
    // upper four bits set: -2048 as 0xF800, not 0x0800.
    const Samples samples[] = {{16, true}, {16, false}, {12, true}, {12, false}};
    struct Layout {
        const char* name;
        int fragmentsPerFrame;
        bool offsetTable;
    };
    // A frame may be split over several fragments. In the last layout the table gives no offsets,
    // and the three fragments still have to be joined into the one frame.
    const Layout layouts[] = {
        {"one fragment", 1, true},
        {"three fragments", 3, true},
        {"three fragments, empty offset table", 3, false},
    };
    // One folder serves all 5 x 4 x 3 = 60 combinations; each round writes its two files over
    // those of the round before.
    TempFolder folder;
    int seed = 0;
    for (const NamedEncoding& encoding : kLosslessEncodings) {
        for (const Samples& sample : samples) {
            for (const Layout& layout : layouts) {
                SCOPED_TRACE(testing::Message() << encoding.name << ", " << sample.bitsStored << " bits "
                                                << (sample.isSigned ? "signed" : "unsigned") << ", " << layout.name);
                // The seed grows with each combination, so a file left over from an earlier round
                // would not match the new words.
                const std::vector<uint16_t> words = SpreadWords(kCount, sample.bitsStored, sample.isSigned, ++seed);
                DicomSliceFields compressed =
                    GreySlice(kColumns, kRows, sample.bitsStored, sample.isSigned, words, encoding.encoding);
                compressed.fragmentsPerFrame = layout.fragmentsPerFrame;
                compressed.offsetTable = layout.offsetTable;
                ExpectDecodedAsTwin(
                    folder.path(), compressed,
                    GreySlice(kColumns, kRows, sample.bitsStored, sample.isSigned, words, DicomEncoding::ExplicitLittle),
                    words, sample.isSigned);
            }
        }
    }
}

TEST_F(CompressedSliceTest, RefusesWhatItCannotDecodeWithOneLineAndLeavesTheSliceUntouched)
{
    // Holds the complete fields of the file, the trace name and the exact console text expected.
    struct Case {
        const char* name;
        DicomSliceFields fields;
        const char* console;
    };
    const std::vector<uint16_t> words = SpreadWords(kCount, 16, true, 7);
    auto fields = [&words](DicomEncoding encoding) { return GreySlice(kColumns, kRows, 16, true, words, encoding); };
    // Starts as a 16-bit grey slice and is then changed to 8-bit colour. The pixels are drawn
    // anew, as three samples per pixel need 91 x 3 = 273 values.
    DicomSliceFields eightBitRle = fields(DicomEncoding::RleLossless);
    eightBitRle.bitsAllocated = 8;
    eightBitRle.samplesPerPixel = 3;
    eightBitRle.pixelRepresentation = 0;
    eightBitRle.bitsStored = 8;
    eightBitRle.pixels = SpreadWords(kCount * 3, 8, false, 8);
    // Copied after all the changes above, so that only the encoding differs.
    DicomSliceFields eightBitJpegLs = eightBitRle;
    eightBitJpegLs.encoding = DicomEncoding::JpegLsLossless;
    DicomSliceFields colourRle = fields(DicomEncoding::RleLossless);
    colourRle.samplesPerPixel = 3;
    colourRle.pixels = SpreadWords(kCount * 3, 16, true, 9);
    DicomSliceFields colourJpegLs = colourRle;
    colourJpegLs.encoding = DicomEncoding::JpegLsLossless;
    colourJpegLs.pixelRepresentation = 0;
    // The 12-bit unsigned format needs new pixels as well, since the 16-bit ones copied from
    // colourRle would not fit its range.
    colourJpegLs.bitsStored = 12;
    colourJpegLs.pixels = SpreadWords(kCount * 3, 12, false, 9);
    // The 8-bit slices also have three samples per pixel, yet they must give the file type
    // message, so the sample size is judged before the colour. JPEG XL is named by its identifier
    // instead of a readable name.
    const Case cases[] = {
        {"8-bit colour RLE", eightBitRle, "this file type is not implemeted yet\n"},
        {"8-bit colour JPEG-LS", eightBitJpegLs, "this file type is not implemeted yet\n"},
        {"colour RLE", colourRle,
         "cannot decode the pixel data (RLE Lossless): 3 samples per pixel, only grey images are read\n"},
        {"colour JPEG-LS", colourJpegLs,
         "cannot decode the pixel data (JPEG-LS Lossless): 3 samples per pixel, only grey images are read\n"},
        {"JPEG XL", fields(DicomEncoding::JpegXl),
         "cannot decode the pixel data (1.2.840.10008.1.2.4.110): unknown transfer syntax\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteSlice(folder.path(), "x.dcm", c.fields);
        const SliceRead refused = ReadSlice(folder.file("x.dcm"), kCount);
        EXPECT_FALSE(refused.read);
        // The whole remaining text is compared, so an extra line of the program's own would fail.
        EXPECT_EQ(WithoutToolkitLog(refused.console), c.console);
        // One frame of untouched 42s: the refusal must come before anything is written to the
        // caller's buffer.
        EXPECT_EQ(refused.values, std::vector<float>(kCount, 42.0f));
    }
}

TEST_F(CompressedSliceTest, DamagedStreamsAreRefusedWithOneLineAndNeverReadOutside)
{
    // Every lossless syntax with its stream wrecked at the start, cut short, flipped inside or
    // with RLE's segment offsets pointing past the end: refused with one line, the slice left
    // alone, nothing read outside the buffers (the sanitizer build runs this too). The reason
    // after the colon is the decoder's own.
    struct Damage {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> edit;
    };
    // A third of the stream keeps its start but loses the later data. Twenty bytes is less than
    // the 64-byte RLE header. In that header the segment count fills bytes 0 to 3 and the offsets
    // follow, so filling bytes 4 to 11 sets the first two offsets to 0x7F7F7F7F, over two billion.
    // In the other encodings the same edit spoils bytes near the start.
    const Damage damages[] = {
        {"start wrecked", [](std::vector<uint8_t>& stream) { std::fill_n(stream.begin(), 4, uint8_t{0x5A}); }},
        {"cut to a third", [](std::vector<uint8_t>& stream) { stream.resize(stream.size() / 3); }},
        {"cut inside the header", [](std::vector<uint8_t>& stream) { stream.resize(20); }},
        {"bytes flipped",
         [](std::vector<uint8_t>& stream) {
             // Flips bytes 8, 45, 82 and so on. An exclusive or with a nonzero value changes the
             // byte whatever it held.
             for (size_t i = 8; i < stream.size(); i += 37)
                 stream[i] ^= 0xA5;
         }},
        {"offsets past the end",
         [](std::vector<uint8_t>& stream) { std::fill(stream.begin() + 4, stream.begin() + 12, uint8_t{0x7F}); }},
    };
    const std::vector<uint16_t> words = SpreadWords(kCount, 16, true, 11);
    TempFolder folder;
    for (const NamedEncoding& encoding : kLosslessEncodings) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(testing::Message() << encoding.name << ", " << damage.name);
            DicomSliceFields fields = GreySlice(kColumns, kRows, 16, true, words, encoding.encoding);
            // The edit works on the compressed stream, so the rest of the file still describes a
            // proper slice.
            fields.editStream = damage.edit;
            WriteSlice(folder.path(), "x.dcm", fields);
            const SliceRead read = ReadSlice(folder.file("x.dcm"), kCount);
            const std::string ours = WithoutToolkitLog(read.console);
            const std::string prefix = std::string("cannot decode the pixel data (") + encoding.name + "): ";
            EXPECT_FALSE(read.read);
            EXPECT_EQ(ours.substr(0, prefix.size()), prefix);
            // More than the prefix and a line break, so the decoder's reason may not be empty.
            EXPECT_GT(ours.size(), prefix.size() + 1);
            // The only line break is the last character: one line, however the decoder words its
            // reason.
            EXPECT_EQ(ours.find('\n'), ours.size() - 1) << ours;
            EXPECT_EQ(read.values, std::vector<float>(kCount, 42.0f));
        }
    }
}

TEST_F(CompressedSliceTest, MultiFrameFilesGiveTheirFirstFrame)
{
    // The loader refuses several frames, but the reader reads the first one, as it does
    // uncompressed: up to the offset table's second entry, or the first fragment alone when
    // the table is empty.
    struct Layout {
        const char* name;
        int fragmentsPerFrame;
        bool offsetTable;
    };
    const Layout layouts[] = {
        {"three fragments per frame", 3, true},
        {"one fragment per frame, empty offset table", 1, false},
    };
    // The two frames stand one after the other, 182 words in all, and come from different seeds,
    // so the second frame cannot pass for the first.
    std::vector<uint16_t> frames = SpreadWords(kCount, 16, true, 21);
    const std::vector<uint16_t> second = SpreadWords(kCount, 16, true, 22);
    frames.insert(frames.end(), second.begin(), second.end());
    const std::vector<uint16_t> first(frames.begin(), frames.begin() + kCount);
    TempFolder folder;
    for (const NamedEncoding& encoding : kLosslessEncodings) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(testing::Message() << encoding.name << ", " << layout.name);
            DicomSliceFields fields = GreySlice(kColumns, kRows, 16, true, frames, encoding.encoding);
            fields.numberOfFrames = 2;
            fields.fragmentsPerFrame = layout.fragmentsPerFrame;
            fields.offsetTable = layout.offsetTable;
            WriteSlice(folder.path(), "frames.dcm", fields);
            // Asks for the values of one frame although the file holds two.
            const SliceRead read = ReadSlice(folder.file("frames.dcm"), kCount);
            EXPECT_TRUE(read.read);
            // Compared without removing the toolkit's log, so reading the first of several frames
            // has to be wholly silent.
            EXPECT_EQ(read.console, "");
            EXPECT_EQ(read.values, AsFloats(first, true));
        }
    }
}

// Every frame of a multi-frame file, compressed in every lossless syntax and uncompressed, in
// the layouts of fragments a file may have: each frame gives the words it was written from.
TEST_F(CompressedSliceTest, EveryFrameOfAMultiFrameFileGivesItsOwnValues)
{
    struct Layout {
        const char* name;
        int fragmentsPerFrame;
        bool offsetTable;
    };
    // Without offsets the frames can be found only because each fragment is one frame: fragment f
    // is frame f.
    const Layout layouts[] = {
        {"two fragments per frame, offset table", 2, true},
        {"one fragment per frame, empty offset table", 1, false},
    };
    const int kFrames = 3;
    std::vector<std::vector<uint16_t>> frames;
    std::vector<uint16_t> words;
    for (int f = 0; f < kFrames; ++f) {
        frames.push_back(SpreadWords(kCount, 16, true, 30 + f));
        // Frames are laid end to end, so frame f starts at word 91 f; frames keeps each one apart
        // for the comparison.
        words.insert(words.end(), frames.back().begin(), frames.back().end());
    }
    // A copy of the shared list, so that the uncompressed encoding can be added for this test
    // alone.
    std::vector<NamedEncoding> encodings(std::begin(kLosslessEncodings), std::end(kLosslessEncodings));
    encodings.push_back({DicomEncoding::ExplicitLittle, "uncompressed"});
    TempFolder folder;
    for (const NamedEncoding& encoding : encodings) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(testing::Message() << encoding.name << ", " << layout.name);
            DicomSliceFields fields = GreySlice(kColumns, kRows, 16, true, words, encoding.encoding);
            fields.numberOfFrames = kFrames;
            fields.fragmentsPerFrame = layout.fragmentsPerFrame;
            fields.offsetTable = layout.offsetTable;
            WriteSlice(folder.path(), "frames.dcm", fields);
            // One object serves all the frames and the refused read after them, so a read must not
            // disturb the next.
            const TDicomSlice file(folder.file("frames.dcm"));
            for (int f = 0; f < kFrames; ++f) {
                // A fresh buffer for each frame, so values left from the frame before cannot hide
                // a read that wrote too little.
                std::vector<float> values(kCount, 42.0f);
                StderrCapture console;
                const bool read = file.ReadFrame(f, values.data());
                // Without a table two fragments per frame cannot be told apart: not a layout here.
                EXPECT_TRUE(read) << "frame " << f << console.text();
                EXPECT_EQ(values, AsFloats(frames[static_cast<size_t>(f)], true)) << "frame " << f;
            }
            std::vector<float> beyond(kCount, 42.0f);
            StderrCapture console;
            // Frames count from 0, so index 3 is the first one past the end. It must be refused
            // with the buffer left as it was.
            EXPECT_FALSE(file.ReadFrame(kFrames, beyond.data()));
            EXPECT_EQ(beyond, std::vector<float>(kCount, 42.0f));
        }
    }
}
