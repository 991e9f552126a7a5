#include "dicom/ScreenSliceFile.h"
#include "dicom/TDicomSlice.h"
#include "dicom/ZeroRunStream.h"
#include "DicomSliceWriter.h"
#include "report/ConsoleCapture.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/ToolkitLog.h"

#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/oflog/oflog.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A flood of identical toolkit lines while one file is read is printed once with its count,
// and a file padded with zeros after its pixel data is read in the time its pixels take.
namespace {
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The lines a collapsed console stands for: each group of consecutive "... (repeated N
// times)" lines (one N) repeats, N more times, the lines printed just before it.
std::vector<std::string> Expand(const std::string& collapsed)
{
    const std::string marker = " (repeated ";
    const std::vector<std::string> lines = Lines(collapsed);
    std::vector<std::string> expanded;
    for (size_t i = 0; i < lines.size();) {
        const size_t at = lines[i].rfind(marker);
        if (at == std::string::npos) {
            expanded.push_back(lines[i++]);
            continue;
        }
        const std::string count = lines[i].substr(at + marker.size());
        std::vector<std::string> block;
        while (i < lines.size() && lines[i].size() > marker.size() + count.size() &&
               lines[i].compare(lines[i].size() - count.size() - marker.size(), std::string::npos,
                                marker + count) == 0) {
            block.push_back(lines[i].substr(0, lines[i].size() - count.size() - marker.size()));
            ++i;
        }
        EXPECT_GE(expanded.size(), block.size());
        EXPECT_TRUE(std::equal(block.begin(), block.end(), expanded.end() - static_cast<std::ptrdiff_t>(block.size())))
            << "a count that does not follow its lines";
        const unsigned long times = std::stoul(count);
        for (unsigned long k = 0; k < times; ++k)
            expanded.insert(expanded.end(), block.begin(), block.end());
    }
    return expanded;
}

// Logs each letter as one warning line "W: <letter>" through DCMTK's logger.
void LogLetters(const std::string& letters)
{
    static OFLogger logger = OFLog::getLogger("dcmtk.dcmdata.quarneltest");
    for (const char letter : letters)
        OFLOG_WARN(logger, std::string(1, letter));
}

std::string WarningLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "W: " + line + "\n";
    return text;
}
}  // namespace

TEST(ToolkitLogFlood, CollapsesRunsOfOneLineOrAShortCycleCapturedOrNot)
{
    struct Case {
        const char* logged;
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {"A", {"A"}},
        {"AA", {"A", "A"}},  // a run seen twice is printed as it came
        {"AAA", {"A", "A (repeated 2 times)"}},
        {"AAAAAB", {"A", "A (repeated 4 times)", "B"}},
        {"ABABAB", {"A", "B", "A (repeated 2 times)", "B (repeated 2 times)"}},
        {"ABACACACD", {"A", "B", "A", "C", "A (repeated 2 times)", "C (repeated 2 times)", "D"}},
        {"ABCDABCDABCDA", {"A", "B", "C", "D", "A (repeated 2 times)", "B (repeated 2 times)", "C (repeated 2 times)",
                           "D (repeated 2 times)", "A"}},
        // A cycle of five is longer than is looked for.
        {"ABCDEABCDE", {"A", "B", "C", "D", "E", "A", "B", "C", "D", "E"}},
        {"ABAB", {"A", "B", "A", "B"}},
        {"ABA", {"A", "B", "A"}},
        // After a count nothing printed before it starts a run.
        {"AAABA", {"A", "A (repeated 2 times)", "B", "A"}},
    };
    RouteToolkitLogThroughConsole();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        std::string captured;
        {
            ConsoleCapture capture;
            {
                const CollapsedToolkitLog collapsed;
                LogLetters(c.logged);
            }
            captured = capture.Take();
        }
        EXPECT_EQ(captured, WarningLines(c.printed));
        std::vector<std::string> logged;
        for (const char letter : std::string(c.logged))
            logged.push_back(std::string("W: ") + letter);
        EXPECT_EQ(Expand(captured), logged);  // no line lost, none added, in their order

        StderrCapture console;
        {
            const CollapsedToolkitLog collapsed;
            LogLetters(c.logged);
        }
        EXPECT_EQ(console.text(), WarningLines(c.printed));
    }
    // Outside a scope every line is printed as it comes.
    StderrCapture console;
    LogLetters("AAA");
    EXPECT_EQ(console.text(), "W: A\nW: A\nW: A\n");
}

namespace {
// A 64 x 64 slice in encoding, then zeros bytes of zeros appended: after its pixel data,
// inside its dataset.
std::vector<uint16_t> WritePadded(const std::string& path, DicomEncoding encoding, size_t zeros)
{
    DicomSliceFields fields;
    fields.columns = 64;
    fields.rows = 64;
    for (int i = 0; i < 64 * 64; ++i)
        fields.pixels.push_back(static_cast<uint16_t>(i * 7));
    fields.encoding = encoding;
    const size_t slash = path.rfind('/');
    WriteSlice(path.substr(0, slash), path.substr(slash + 1), fields);
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(zeros, '\0');
    return fields.pixels;
}
}  // namespace

TEST(ToolkitLogFlood, AFileReadPastItsZeroPaddingTellsTheToolkitsLinesCollapsedAndReadsTheSamePixels)
{
    struct Case {
        const char* name;
        DicomEncoding encoding;
        size_t zeros;
    };
    const Case cases[] = {
        {"explicit little endian, a short run read whole", DicomEncoding::ExplicitLittle, 1000 * 8},
        {"explicit little endian", DicomEncoding::ExplicitLittle, 4096 * 8},
        {"explicit little endian, 3 bytes more", DicomEncoding::ExplicitLittle, 4096 * 8 + 3},
        {"explicit little endian, 6 bytes more", DicomEncoding::ExplicitLittle, 4096 * 8 + 6},
        {"implicit little endian", DicomEncoding::ImplicitLittle, 4096 * 8},
        {"explicit big endian", DicomEncoding::ExplicitBig, 4096 * 8},
        {"no meta header", DicomEncoding::NoMetaHeader, 4096 * 8},
    };
    RouteToolkitLogThroughConsole();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::vector<uint16_t> words = WritePadded(folder.file("x.dcm"), c.encoding, c.zeros);

        // What the toolkit says and does reading the file whole, line by line.
        StderrCapture rawConsole;
        DcmFileFormat whole;
        const bool wholeLoads = whole.loadFile(folder.file("x.dcm").c_str()).good();
        const std::string raw = rawConsole.text();

        StderrCapture console;
        const TDicomSlice slice(folder.file("x.dcm"));
        std::vector<float> values(64 * 64, 42.0f);
        const bool read = slice.ReadPixels(values.data());
        const std::string collapsed = console.text();

        EXPECT_EQ(slice.dataset != nullptr, wholeLoads);
        EXPECT_GT(Lines(raw).size(), 1000u);
        EXPECT_LE(Lines(collapsed).size(), 10u) << collapsed;
        const std::string ours = wholeLoads ? "" : "cannot open the file!!!fails to open the file";
        EXPECT_EQ(Expand(WithoutToolkitLog(collapsed) == ours ? collapsed.substr(0, collapsed.size() - ours.size())
                                                               : collapsed),
                  Lines(raw));
        if (wholeLoads) {
            EXPECT_TRUE(read);
            for (size_t i = 0; i < words.size(); ++i)
                ASSERT_EQ(values[i], static_cast<float>(static_cast<int16_t>(words[i]))) << i;
            EXPECT_EQ(slice.dataset->card(), whole.getDataset()->card());
        }
    }
}

TEST(ToolkitLogFlood, TheScreeningFindsTheRunOfZeroElements)
{
    TempFolder folder;
    WritePadded(folder.file("padded.dcm"), DicomEncoding::ExplicitLittle, 5000 * 8 + 5);
    WritePadded(folder.file("plain.dcm"), DicomEncoding::ExplicitLittle, 0);
    const size_t plainSize = FileBytes(folder.file("plain.dcm")).size();

    ZeroElementRun run;
    EXPECT_EQ(ScreenSliceFile(folder.file("padded.dcm"), &run), SliceFileVerdict::Readable);
    EXPECT_EQ(run.start, plainSize);
    EXPECT_EQ(run.elements, 5000u);
    EXPECT_EQ(ScreenSliceFile(folder.file("plain.dcm"), &run), SliceFileVerdict::Readable);
    EXPECT_EQ(run.elements, 0u);
}

// How fast it goes is load_bench's to measure; here, that the toolkit's lines are counted
// rather than printed, and the pixels are those of the file.
TEST(ToolkitLogFlood, MegabytesOfZeroPaddingGiveTwoCountedLines)
{
    // 2.5 MB of zeros: 312,500 elements, which took the toolkit 2.5 s and 625,000 lines.
    TempFolder folder;
    WritePadded(folder.file("x.dcm"), DicomEncoding::ExplicitLittle, 2500000);
    StderrCapture console;
    {
        const TDicomSlice slice(folder.file("x.dcm"));
        std::vector<float> values(64 * 64);
        EXPECT_TRUE(slice.ReadPixels(values.data()));
        EXPECT_EQ(values[1], 7.0f);
    }
    const std::vector<std::string> lines = Lines(console.text());
    ASSERT_EQ(lines.size(), 6u) << console.text();
    EXPECT_EQ(lines[4], "W: DcmItem: Non-standard VR '  ' (00\\00) encountered while parsing element (0000,0000), "
                        "assuming 2 byte length field (repeated 312498 times)");
    EXPECT_EQ(lines[5], "W: DcmItem: Element (0000,0000) found twice in one data set or item, ignoring second entry "
                        "(repeated 312498 times)");
}
