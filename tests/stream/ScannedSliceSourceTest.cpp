#include "stream/ScannedSliceSource.h"

#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
#include "series/SeriesScan.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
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
    TempFolder series;
    WriteSeries(series.path(), kLargeColumns, kLargeRows,
                std::vector<std::vector<int16_t>>(2, std::vector<int16_t>(kLargeSliceValues, 5)));
    SeriesScan scan;
    {
        StderrCapture quiet;
        ASSERT_TRUE(ScanSeries(scan, series.path(), LoadOptions()).ok());
    }
    EXPECT_EXIT(ReadWithLittleRoom(scan), ::testing::ExitedWithCode(0),
                "^cannot export: not enough memory to read " + series.file("1.dcm") + "\n$");
}
#endif
