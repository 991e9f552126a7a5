#include "stream/ScannedSliceSource.h"

#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
#include "series/LoadSeries.h"
#include "series/SeriesScan.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/RegisterDecoders.h"
#include "volume/TVolume.h"
#include "work/WorkerCount.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {
// Runs change on the file at path, then gives the file back its modification time.
void KeepingModificationTime(const std::string& path, const std::function<void()>& change)
{
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    change();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct ScannedSliceSourceTest : ::testing::Test {
    TempFolder out;
    SeriesScan scan;

    // Writes a series of depth slices of 6 x 4 values into folder and scans it.
    void Scan(const std::string& folder, int depth)
    {
        WriteSeries(folder, 6, 4, ScatteredSlices(6, 4, depth), "0.5\\0.5", 2.0);
        StderrCapture quiet;
        ASSERT_TRUE(ScanSeries(scan, folder, LoadOptions()).ok());
    }

    AxisCounts FullResolution() const
    {
        const ClipBox box = WholeClipBox(scan.geometry.counts);
        AxisCounts counts;
        EXPECT_TRUE(FullResolutionCounts(ScannedSliceSource(scan).geometry(), box, counts).ok());
        return counts;
    }
};
}  // namespace

TEST_F(ScannedSliceSourceTest, AFileChangedSinceTheScanFailsTheExportAndLeavesNoFile)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
    };
    const Case cases[] = {
        {"other values", [](const std::string& path) {
             DicomSliceFields fields;
             fields.columns = 6;
             fields.rows = 4;
             fields.pixels.assign(24, 77);
             fields.pixelSpacing = "0.5\\0.5";
             ASSERT_TRUE(WriteDicomSlice(path, fields).ok());
         }},
        {"another size", [](const std::string& path) { DeclareSize(path, 4, 6); }},
        // The same size, value range and modification time: only the values tell.
        {"its values reversed", [](const std::string& path) {
             std::vector<int16_t> reversed = ScatteredSlices(6, 4, 5)[3];
             std::reverse(reversed.begin(), reversed.end());
             KeepingModificationTime(path, [&] {
                 TempFolder other;
                 WriteSeries(other.path(), 6, 4, {reversed, reversed}, "0.5\\0.5", 2.0);
                 std::filesystem::copy_file(other.file("1.dcm"), path,
                                            std::filesystem::copy_options::overwrite_existing);
             });
         }},
        {"its last bytes zeroed", [](const std::string& path) {
             KeepingModificationTime(path, [&] {
                 std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                 file.seekp(-4, std::ios::end);
                 file.write("\0\0\0\0", 4);
             });
         }},
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder series;
        Scan(series.path(), 5);
        const std::string changed = series.file("4.dcm");
        c.change(changed);
        ScannedSliceSource source(scan);
        const ClipBox whole = WholeClipBox({6, 4, 5});
        const std::string path = out.file("changed.traw3D_ss");
        StderrCapture console;
        const Status exported = ExportVolume(source, whole, FullResolution(), false, path);
        const std::string message = "cannot export: " + changed + " has changed since the series was read";
        EXPECT_EQ(exported.code(), StatusCode::Failed);
        EXPECT_EQ(exported.message(), message);
        const std::string text = console.text();
        EXPECT_EQ(text.substr(text.size() - message.size() - 1), message + "\n");
        EXPECT_FALSE(PathExists(path));
    }
}

TEST_F(ScannedSliceSourceTest, HoldsOnlyTheSlicesOfTheOutputSlicesInFlight)
{
    TempFolder series;
    Scan(series.path(), 40);
    ScannedSliceSource source(scan);
    StderrCapture quiet;
    ASSERT_TRUE(ExportVolume(source, WholeClipBox({6, 4, 40}), FullResolution(), true, out.file("v.traw3D_ss")).ok());
    // The pipeline has at most two output slices per worker and two more in flight, each
    // between two source slices.
    EXPECT_LE(source.buffersTaken(), 2 * (2 * CoreCount() + 2));
    EXPECT_LT(source.buffersTaken(), 40);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
// Slices whose file values (8 MiB) do not fit the little room left below.
constexpr int kLargeColumns = 2048;
constexpr int kLargeRows = 2048;
constexpr size_t kLargeSliceValues = size_t{kLargeColumns} * kLargeRows;

// Runs in a child process: reads slice 1 of the scanned series again, then, with little room
// more, slice 0 into the buffer slice 1 left; exits 0 when that failed as out of memory.
void ReadWithLittleRoom(const SeriesScan& scan)
{
    ScannedSliceSource source(scan);
    if (source.Acquire(1) == nullptr)
        std::exit(2);
    source.Release(1);
    LimitAddressSpaceGrowth(size_t{4} << 20);
    const bool failed = source.Acquire(0) == nullptr;
    const Status failure = source.failure();
    std::fprintf(stderr, "%s\n", failure.message().c_str());
    std::exit(failed && failure.code() == StatusCode::OutOfMemory ? 0 : 1);
}
}  // namespace

TEST(ScannedSliceSourceMemory, MemoryThatCannotBeHadIsNotAChangedFile)
{
    // Big endian: read by the toolkit, which takes memory for each file it reads (words a
    // file keeps as they are go straight into the source's buffer).
    TempFolder series;
    for (int k = 0; k < 2; ++k) {
        DicomSliceFields fields;
        fields.columns = kLargeColumns;
        fields.rows = kLargeRows;
        fields.pixels.assign(kLargeSliceValues, 5);
        fields.imagePosition = "0\\0\\" + std::to_string(k);
        fields.encoding = DicomEncoding::ExplicitBig;
        WriteSlice(series.path(), std::to_string(k + 1) + ".dcm", fields);
    }
    SeriesScan scan;
    {
        StderrCapture quiet;
        ASSERT_TRUE(ScanSeries(scan, series.path(), LoadOptions()).ok());
    }
    EXPECT_EXIT(ReadWithLittleRoom(scan), ::testing::ExitedWithCode(0),
                "^cannot export: not enough memory to read " + series.file("1.dcm") + "\n$");
}
#endif

namespace {
struct TwinCase {
    const char* name;
    DicomEncoding encoding;
    int pixelRepresentation;
    ClipBox box;
    bool flip;
    ExportOptions options;
    const char* spacing = "0.5\\0.5";  // square pixels: only z is resampled
    bool toolkitWarnings = false;      // an element the toolkit warns of just before Pixel Data
    bool halved = false;               // half the full resolution on every axis: x and y resampled too
};

// Uncompressed little-endian words are read in place, as the words themselves; any other
// encoding through the toolkit, as floats.
SliceValueType ValueTypeFor(const TwinCase& c)
{
    const bool inPlace = c.encoding == DicomEncoding::ExplicitLittle || c.encoding == DicomEncoding::ImplicitLittle ||
                         c.encoding == DicomEncoding::NoMetaHeader;
    if (!inPlace)
        return SliceValueType::Float;
    return c.pixelRepresentation == 1 ? SliceValueType::SignedWords : SliceValueType::UnsignedWords;
}

// Puts an element of eight zero bytes just before the last Pixel Data tag of path: the toolkit
// reads it with two warnings, and Pixel Data still ends the file.
void InsertZeroElementBeforePixelData(const std::string& path)
{
    std::vector<unsigned char> bytes = FileBytes(path);
    const unsigned char tag[4] = {0xE0, 0x7F, 0x10, 0x00};
    const auto found = std::find_end(bytes.begin(), bytes.end(), tag, tag + 4);
    ASSERT_NE(found, bytes.end());
    bytes.insert(found, 8, 0);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ExportOptions NiftiOfRescaledValues()
{
    ExportOptions options;
    options.format = ExportFormat::Nifti;
    options.values = ExportValues::Rescaled;
    return options;
}
}  // namespace

// A scan says what a load says, and the values a scanned slice gives again, read in place or
// by the toolkit, are the loaded volume's: an export of either is the same file, whatever the
// encoding and the export.
TEST(ScannedSliceSourceTwin, ExportsTheLoadedVolumesFile)
{
    const ClipBox whole = WholeClipBox({7, 5, 6});
    const ClipBox clipped = {1, 5, 0, 3, 1, 4};
    const TwinCase cases[] = {
        {"explicit, signed, whole", DicomEncoding::ExplicitLittle, 1, whole, false, {}},
        {"explicit, unsigned, oblong pixels", DicomEncoding::ExplicitLittle, 0, whole, false, {}, "0.5\\0.8"},
        {"explicit, unsigned, clipped, flipped", DicomEncoding::ExplicitLittle, 0, clipped, true, {}},
        {"explicit, NIfTI of rescaled values", DicomEncoding::ExplicitLittle, 1, clipped, false,
         NiftiOfRescaledValues()},
        {"implicit VR", DicomEncoding::ImplicitLittle, 0, whole, false, {}},
        {"no meta header", DicomEncoding::NoMetaHeader, 1, whole, true, {}},
        {"big endian", DicomEncoding::ExplicitBig, 0, whole, false, {}},
        {"RLE", DicomEncoding::RleLossless, 1, clipped, false, {}},
        {"the toolkit warns of each file", DicomEncoding::ExplicitLittle, 1, whole, false, {}, "0.5\\0.5", true},
        {"explicit, signed, halved", DicomEncoding::ExplicitLittle, 1, whole, false, {}, "0.5\\0.8", false, true},
        {"explicit, unsigned, clipped, halved", DicomEncoding::ExplicitLittle, 0, clipped, true, {}, "0.5\\0.5",
         false, true},
        {"big endian, halved", DicomEncoding::ExplicitBig, 1, whole, false, {}, "0.5\\0.5", false, true},
    };
    RegisterDecoders();
    for (const TwinCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder series;
        for (int k = 0; k < 6; ++k) {
            DicomSliceFields fields;
            fields.columns = 7;
            fields.rows = 5;
            fields.pixelRepresentation = c.pixelRepresentation;
            fields.encoding = c.encoding;
            fields.pixelSpacing = c.spacing;
            fields.imagePosition = "0\\0\\" + std::to_string(k * 1.25);
            fields.extra = {{0x0028, 0x1053, "1.5"}, {0x0028, 0x1052, "-1024"}};
            for (int i = 0; i < 35; ++i)
                fields.pixels.push_back(static_cast<uint16_t>((k * 6151 + i * 49157) % 65536));
            WriteSlice(series.path(), std::to_string(k + 1) + ".dcm", fields);
            if (c.toolkitWarnings)
                InsertZeroElementBeforePixelData(series.file(std::to_string(k + 1) + ".dcm"));
        }
        TempFolder out;
        TVolume volume;
        SeriesScan scan;
        std::string loadLines;
        std::string scanLines;
        {
            StderrCapture console;
            ASSERT_TRUE(LoadSeries(volume, series.path()).ok());
            loadLines = console.text();
        }
        {
            StderrCapture console;
            ASSERT_TRUE(ScanSeries(scan, series.path(), LoadOptions()).ok());
            scanLines = console.text();
        }
        EXPECT_EQ(scanLines, loadLines);
        EXPECT_EQ(loadLines.find("W: ") != std::string::npos, c.toolkitWarnings) << loadLines;
        StderrCapture quiet;
        ScannedSliceSource scanned(scan);
        EXPECT_EQ(scanned.valueType(), ValueTypeFor(c));
        AxisCounts counts;
        ASSERT_TRUE(FullResolutionCounts(scanned.geometry(), c.box, counts).ok());
        if (c.halved)
            counts = {std::max(counts.x / 2, 1), std::max(counts.y / 2, 1), std::max(counts.z / 2, 1)};
        ASSERT_TRUE(ExportVolume(volume, c.box, counts, c.flip, out.file("loaded"), c.options).ok());
        ASSERT_TRUE(ExportVolume(scanned, c.box, counts, c.flip, out.file("scanned"), c.options).ok());
        EXPECT_EQ(FileBytes(out.file("scanned")), FileBytes(out.file("loaded")));
    }
}
