/*
 * Loads whole folders of compressed slices and expects the volume, the console lines and the
 * exported bytes of an uncompressed folder with the same words. Each test writes two folders from
 * one set of words, one compressed and one in plain little-endian form, and takes both through the
 * same load or the same commands. The plain folder is the reference, so few expected values are
 * spelled out. One test damages a slice and checks that the loss stays confined to it.
 */
#include "series/LoadSeries.h"
#include "tests/decoding/CompressedFixture.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {
using CompressedSeriesTest = CompressedFixture;

constexpr int kColumns = 13;
constexpr int kRows = 7;
// 13 x 7 = 91 samples per slice.
constexpr size_t kCount = kColumns * kRows;

// One slice per encoding, named 1.dcm, 2.dcm, ... at z = 1.25 k: slice k holds words[k].
void WriteMixedSeries(const std::string& folder, const std::vector<DicomEncoding>& encodings,
                      const std::vector<std::vector<uint16_t>>& words, bool isSigned)
{
    // words must hold an entry for each encoding. The third slice, k = 2, becomes 3.dcm at
    // position 0\0\2.50.
    for (size_t k = 0; k < encodings.size(); ++k) {
        DicomSliceFields fields = GreySlice(kColumns, kRows, 16, isSigned, words[k], encodings[k]);
        char position[32];
        std::snprintf(position, sizeof position, "0\\0\\%.2f", 1.25 * static_cast<double>(k));
        fields.imagePosition = position;
        WriteSlice(folder, std::to_string(k + 1) + ".dcm", fields);
    }
}

// The load's console lines and the volume it left.
struct Load {
    std::string console;
    TVolume volume;
};

void LoadFolder(const std::string& folder, Load& load)
{
    // The capture has to be in place before the load starts, and its text is taken while it still
    // exists.
    StderrCapture console;
    EXPECT_TRUE(LoadSeries(load.volume, folder).ok());
    load.console = console.text();
}

void ExpectSameVolume(const TVolume& loaded, const TVolume& twin)
{
    // Asserted rather than expected, because the loop below indexes the loaded slices by the
    // twin's depth. The assertion leaves only this helper, not the calling test.
    ASSERT_EQ(loaded.depth, twin.depth);
    EXPECT_EQ(loaded.width, twin.width);
    EXPECT_EQ(loaded.height, twin.height);
    EXPECT_EQ(loaded.pitchX, twin.pitchX);
    EXPECT_EQ(loaded.pitchY, twin.pitchY);
    EXPECT_EQ(loaded.pitchZ, twin.pitchZ);
    EXPECT_EQ(loaded.minValue, twin.minValue);
    EXPECT_EQ(loaded.maxValue, twin.maxValue);
    for (int32_t k = 0; k < twin.depth; ++k) {
        // Compares kCount values per slice, so it fits only volumes of kColumns x kRows slices.
        EXPECT_TRUE(std::equal(loaded.slices[k], loaded.slices[k] + kCount, twin.slices[k])) << "slice " << k;
    }
}

std::vector<DicomEncoding> EveryLosslessAndUncompressed()
{
    // Six encodings in all, the uncompressed one first.
    std::vector<DicomEncoding> encodings = {DicomEncoding::ExplicitLittle};
    for (const NamedEncoding& encoding : kLosslessEncodings)
        encodings.push_back(encoding.encoding);
    return encodings;
}

std::vector<std::vector<uint16_t>> SeriesWords(size_t depth, bool isSigned)
{
    std::vector<std::vector<uint16_t>> words;
    // Each slice gets its own seed, 100 + k for signed and 200 + k for unsigned words, so slices
    // loaded in the wrong order would differ from the twin.
    for (size_t k = 0; k < depth; ++k)
        words.push_back(SpreadWords(kCount, 16, isSigned, static_cast<int>(k) + (isSigned ? 100 : 200)));
    return words;
}
}  // namespace

TEST_F(CompressedSeriesTest, AMixedFolderLoadsExactlyAsItsUncompressedTwin)
{
    const std::vector<DicomEncoding> mixed = EveryLosslessAndUncompressed();
    for (const bool isSigned : {true, false}) {
        SCOPED_TRACE(isSigned ? "signed" : "unsigned");
        const std::vector<std::vector<uint16_t>> words = SeriesWords(mixed.size(), isSigned);
        TempFolder compressed;
        TempFolder twin;
        WriteMixedSeries(compressed.path(), mixed, words, isSigned);
        // The twin differs from the compressed folder in the encoding alone: names, positions and
        // words are the same.
        WriteMixedSeries(twin.path(), std::vector<DicomEncoding>(mixed.size(), DicomEncoding::ExplicitLittle), words,
                         isSigned);
        Load loaded;
        Load reference;
        LoadFolder(compressed.path(), loaded);
        LoadFolder(twin.path(), reference);
        // The lines must match as well, so a successful decode may not print anything of its own.
        EXPECT_EQ(loaded.console, reference.console);
        ExpectSameVolume(loaded.volume, reference.volume);
    }
}

TEST_F(CompressedSeriesTest, ACorruptStreamInTheMiddleGivesOneLineAndAZeroSliceAndTheRestLoads)
{
    constexpr size_t kBroken = 2;
    for (const NamedEncoding& encoding : kLosslessEncodings) {
        SCOPED_TRACE(encoding.name);
        std::vector<std::vector<uint16_t>> words = SeriesWords(5, true);
        TempFolder compressed;
        WriteMixedSeries(compressed.path(), std::vector<DicomEncoding>(words.size(), encoding.encoding), words, true);
        // Built before words[kBroken] is zeroed further down, so the damaged file starts from a
        // proper stream of real samples.
        DicomSliceFields broken = GreySlice(kColumns, kRows, 16, true, words[kBroken], encoding.encoding);
        // The position WriteMixedSeries gives k = 2, so the damaged slice keeps its place in the
        // order.
        broken.imagePosition = "0\\0\\2.50";
        // Overwrites the first four bytes of the compressed stream and leaves its length as it
        // was.
        broken.editStream = [](std::vector<uint8_t>& stream) { std::fill_n(stream.begin(), 4, uint8_t{0x5A}); };
        // Replaces the intact 3.dcm written above.
        WriteSlice(compressed.path(), std::to_string(kBroken + 1) + ".dcm", broken);
        // The twin holds zeros where the broken slice is: what the load leaves there.
        TempFolder twin;
        words[kBroken].assign(kCount, 0);
        WriteMixedSeries(twin.path(), std::vector<DicomEncoding>(words.size(), DicomEncoding::ExplicitLittle), words,
                         true);

        Load loaded;
        Load reference;
        LoadFolder(compressed.path(), loaded);
        LoadFolder(twin.path(), reference);
        ExpectSameVolume(loaded.volume, reference.volume);
        // The reference's lines with one line of ours after the first progress text, and the
        // count of slices left as zeros after the last.
        const std::string head = "resolution 13 7 5\n[0/5]done...";
        const std::string tail = "warning: 1 of 5 slices could not be read and hold zeros\n";
        // What the decoding toolkit logs by itself is taken out first; only the program's own
        // lines are compared.
        std::string console = WithoutToolkitLog(loaded.console);
        // Guards the subtractions below: sizes are unsigned, and a shorter console would wrap
        // around to a huge position.
        ASSERT_GT(console.size(), tail.size());
        EXPECT_EQ(console.substr(console.size() - tail.size()), tail);
        console.resize(console.size() - tail.size());
        ASSERT_EQ(reference.console.substr(0, head.size()), head);
        ASSERT_EQ(console.substr(0, head.size()), head);
        ASSERT_GT(console.size(), reference.console.size());
        // With the tail gone, the console is the reference plus one inserted line, so the
        // difference in length is the length of that line, and it starts right after head.
        const std::string line = console.substr(head.size(), console.size() - reference.console.size());
        // rfind from position 0 can match only at the start, so this asks whether the line begins
        // with the message and the name of the encoding.
        EXPECT_EQ(line.rfind(std::string("cannot decode the pixel data (") + encoding.name + "): ", 0), 0u) << line;
        // The first line break is also the last character, so exactly one line was inserted.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        // Everything after the inserted line equals the reference again: the slices behind the
        // broken one report as usual.
        EXPECT_EQ(console.substr(head.size() + line.size()), reference.console.substr(head.size()));
    }
}

TEST_F(CompressedSeriesTest, QuarnelCliGivesTheTwinsInformationLinesAndExportBytes)
{
    const std::vector<DicomEncoding> mixed = EveryLosslessAndUncompressed();
    const std::vector<std::vector<uint16_t>> words = SeriesWords(mixed.size(), true);
    TempFolder compressed;
    TempFolder twin;
    TempFolder out;
    WriteMixedSeries(compressed.path(), mixed, words, true);
    WriteMixedSeries(twin.path(), std::vector<DicomEncoding>(mixed.size(), DicomEncoding::ExplicitLittle), words, true);

    const CliRun info = RunCli({"info", compressed.path()});
    const CliRun twinInfo = RunCli({"info", twin.path()});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, twinInfo.out);
    EXPECT_EQ(info.err, twinInfo.err);

    // Both converts take the same --size, so the smaller volumes made from the decoded slices are
    // compared too.
    const CliRun convert = RunCli({"convert", compressed.path(), out.file("compressed"), "--size", "9"});
    const CliRun twinConvert = RunCli({"convert", twin.path(), out.file("twin"), "--size", "9"});
    EXPECT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(convert.err, twinConvert.err);
    const std::string bytes = FileText(out.file("compressed.traw3D_ss"));
    // A minimum size, so that two empty files cannot pass as equal.
    EXPECT_GT(bytes.size(), 36u);
    EXPECT_EQ(bytes, FileText(out.file("twin.traw3D_ss")));
}
