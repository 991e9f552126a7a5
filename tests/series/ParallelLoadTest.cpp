/*
 * Checks that loading a DICOM series with several workers gives the same console text, status and
 * volume as loading it with one, and that progress and cancelling work alike for one worker and
 * for three. The first test writes a series with odd files among the plain ones, loads it with one
 * worker as the reference, then compares loads with 2 and 5 workers to it. The second loads a
 * plain series twice into one volume, once to its end and once cancelled from inside the progress
 * callback.
 */
#include "series/LoadSeries.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/RegisterDecoders.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
constexpr int kSide = 8;
// Must stay at 200 or more: WriteTroubledSeries replaces files up to number 200, and with a
// smaller depth it would add a file beyond the series instead.
constexpr int kDepth = 230;

// A load's console text, status and volume.
struct Load {
    std::string console;
    Status status;
    TVolume volume;
};

void LoadWith(const std::string& folder, int32_t workers, Load& load)
{
    LoadOptions options;
    options.workers = workers;
    // Set up before the load to catch its first line, and read while it still exists.
    StderrCapture console;
    load.status = LoadSeries(load.volume, folder, options);
    load.console = console.text();
}

void ExpectSameLoad(const Load& load, const Load& reference)
{
    EXPECT_EQ(load.console, reference.console);
    EXPECT_EQ(load.status.code(), reference.status.code());
    EXPECT_EQ(load.status.message(), reference.status.message());
    // Stops here on a mismatch, since the loop below indexes both volumes by the reference's
    // depth. Two refused loads of depth 0 have no values to compare.
    ASSERT_EQ(load.volume.depth, reference.volume.depth);
    EXPECT_EQ(load.volume.width, reference.volume.width);
    EXPECT_EQ(load.volume.pitchZ, reference.volume.pitchZ);
    EXPECT_EQ(load.volume.minValue, reference.volume.minValue);
    EXPECT_EQ(load.volume.maxValue, reference.volume.maxValue);
    for (int32_t k = 0; k < reference.volume.depth; ++k)
        for (int i = 0; i < kSide * kSide; ++i)
            ASSERT_EQ(load.volume.slices[k][i], reference.volume.slices[k][i]) << k << " " << i;
}

std::string PositionOf(int file, double pitch)
{
    // File 1 lies at z = 0; file 3 at a pitch of 1.25 gives "0\0\2.500000".
    char text[64];
    std::snprintf(text, sizeof text, "0\\0\\%.6f", (file - 1) * pitch);
    return text;
}

// A series of kDepth slices of kSide x kSide values at z = (k - 1) * pitch, some of whose files
// print lines of ours or of DCMTK's when read, or cannot be read at all; with refusedFile, that
// file is narrower.
void WriteTroubledSeries(const std::string& folder, double pitch, int refusedFile = 0)
{
    // Comes first, because the odd files are then written over files of this series.
    WriteSeries(folder, kSide, kSide, ScatteredSlices(kSide, kSide, kDepth), "0.5\\0.5", pitch);
    // Gives the replacement the position its file number has at this pitch, so that the spacing
    // stays even and only the chosen oddity differs.
    auto odd = [&](int file, DicomSliceFields fields) {
        fields.imagePosition = PositionOf(file, pitch);
        WriteSlice(folder, std::to_string(file) + ".dcm", fields);
    };
    DicomSliceFields shortPixels;
    shortPixels.columns = kSide;
    shortPixels.rows = kSide;
    // One value where 8 x 8 = 64 are needed, which gives the console line the test looks for.
    shortPixels.pixels = {7};
    odd(5, shortPixels);
    // An RLE frame of 4 x 4 in a file of 8 x 8: DCMTK's decoder logs that it ran short.
    DicomSliceFields smallRle;
    smallRle.encoding = DicomEncoding::RleLossless;
    smallRle.pixels = std::vector<uint16_t>(16, 3);
    odd(17, smallRle);
    // Must follow the write, as it changes the size in the file on disk while the frame stays 4 x
    // 4.
    DeclareSize(folder + "/17.dcm", kSide, kSide);
    DicomSliceFields eightBit = shortPixels;
    eightBit.bitsAllocated = 8;
    eightBit.pixels = std::vector<uint16_t>(kSide * kSide, 1);
    odd(101, eightBit);
    DicomSliceFields notInteger;  // Lossy Image Compression "01": "... is not integer value"
    notInteger.columns = kSide;
    notInteger.rows = kSide;
    // 40000 does not fit a signed 16-bit value (it would read as -25536), hence the unsigned pixel
    // representation below.
    notInteger.pixels = std::vector<uint16_t>(kSide * kSide, 40000);
    notInteger.pixelRepresentation = 0;
    notInteger.extra = {{0x0028, 0x2110, "01"}};
    odd(200, notInteger);
    if (refusedFile > 0) {
        DicomSliceFields narrow = notInteger;
        narrow.columns = kSide / 2;
        odd(refusedFile, narrow);
    }
}
}  // namespace

TEST(ParallelLoad, GivesWhatReadingFileAfterFileGives)
{
    RegisterDecoders();
    struct Case {
        const char* name;
        double pitch;
        int refusedFile;
    };
    // Refusing file 120 leaves the odd files 5, 17 and 101 before it and 200 after it, so the
    // lines expected below are still printed.
    const Case cases[] = {
        {"unreadable slices and toolkit lines", 1.25, 0},
        {"descending positions", -1.25, 0},
        {"refused after a hundred files", 1.25, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteTroubledSeries(folder.path(), c.pitch, c.refusedFile);
        Load reference;
        LoadWith(folder.path(), 1, reference);
        // The series does exercise both kinds of lines.
        EXPECT_NE(reference.console.find("E: "), std::string::npos) << reference.console;
        EXPECT_NE(reference.console.find("pixel data holds 1 words, 64 needed\n"), std::string::npos);
        for (const int32_t workers : {2, 5}) {
            SCOPED_TRACE(workers);
            Load load;
            LoadWith(folder.path(), workers, load);
            ExpectSameLoad(load, reference);
        }
    }
}

TEST(ParallelLoad, ReportsEachFileOnTheCallingThreadAndStopsWhenCancelled)
{
    TempFolder folder;
    WriteSeries(folder.path(), kSide, kSide, ScatteredSlices(kSide, kSide, 150));
    for (const int32_t workers : {1, 3}) {
        SCOPED_TRACE(workers);
        std::vector<std::pair<int64_t, int64_t>> reports;
        const std::thread::id caller = std::this_thread::get_id();
        // Made anew for each worker count, because nothing sets it back to false.
        std::atomic<bool> cancel{false};
        Progress progress;
        progress.report = [&](int64_t done, int64_t total) {
            // The reports are collected without a lock, which is sound only while the callback
            // runs on this one thread.
            EXPECT_EQ(std::this_thread::get_id(), caller);
            reports.emplace_back(done, total);
        };
        TVolume volume;
        LoadOptions options;
        options.workers = workers;
        {
            StderrCapture console;
            ASSERT_TRUE(LoadSeries(volume, folder.path(), options, progress).ok());
        }
        // First none of the files while their headers are read, then each file read.
        ASSERT_EQ(reports.size(), 151u);
        for (int64_t k = 0; k <= 150; ++k)
            EXPECT_EQ(reports[static_cast<size_t>(k)], std::make_pair(k, int64_t{150}));

        // Cancelled after the third file: nothing of the load is kept, no later line printed.
        progress.report = [&cancel](int64_t done, int64_t) { cancel.store(done == 3 || cancel.load()); };
        progress.cancel = &cancel;
        StderrCapture console;
        // The volume still holds the 150 slices of the first load, so the checks below also show
        // that a cancelled load drops earlier content.
        const Status cancelled = LoadSeries(volume, folder.path(), options, progress);
        EXPECT_EQ(cancelled.code(), StatusCode::Cancelled);
        EXPECT_EQ(console.text(), "resolution 8 8 150\n[0/150]done...");
        EXPECT_EQ(volume.depth, 0);
        EXPECT_TRUE(volume.slices.empty());
    }
}
