/*
 * Exercises LoadSeries from a folder of written DICOM files to a filled or emptied TVolume: slice
 * order, value range, pitches, the one-block layout, console text, warnings and the status of
 * folders that cannot be loaded. The tests write their files into a TempFolder, load it and
 * compare what the loader returned, printed and left in the volume. Loads that fail leave depth 0
 * and no slices, though the width and other fields can outlive them. The memory tests load in a
 * child process, so that its address space limit does not touch the other tests.
 */
#include "series/LoadSeries.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/RegisterDecoders.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {
// A fresh volume per test; GetVolume()'s instance is the program's, these are the tests'.
struct LoadSeriesTest : ::testing::Test {
    TVolume volume;
};

}  // namespace

TEST(GetVolume, IsOneEmptyInstance)
{
    TVolume* volume = GetVolume();
    EXPECT_EQ(volume, GetVolume());
    // These defaults hold only while nothing else in the test program loads into GetVolume()'s
    // instance, which is why the loading tests use volumes of their own.
    EXPECT_EQ(volume->depth, 0);
    EXPECT_TRUE(volume->slices.empty());
    EXPECT_EQ(volume->width, 0);
    EXPECT_EQ(volume->pitchZ, 0.0);
    EXPECT_EQ(volume->maxValue, 0.0f);
}

TEST_F(LoadSeriesTest, LoadsSlicesInNameOrderWithRangeAndConsoleLines)
{
    TempFolder folder;
    WriteSeries(folder.path(), 2, 2, {{1, 2, 3, 4}, {-5, 0, 0, 0}, {7, 0, 0, 0}}, "0.6\\0.8", 2.5);

    StderrCapture console;
    const Status loaded = LoadSeries(volume, folder.path());
    EXPECT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.message(), "");
    EXPECT_EQ(console.text(), "resolution 2 2 3\n[0/3]done...-5.000000 7.000000\n");
    EXPECT_EQ(volume.width, 2);
    EXPECT_EQ(volume.height, 2);
    EXPECT_EQ(volume.depth, 3);
    // Pixel Spacing gives the distance between rows first, so 0.6 becomes pitchY and 0.8 pitchX.
    EXPECT_EQ(volume.pitchX, 0.8);
    EXPECT_EQ(volume.pitchY, 0.6);
    EXPECT_EQ(volume.pitchZ, 2.5);
    EXPECT_EQ(volume.minValue, -5.0f);
    EXPECT_EQ(volume.maxValue, 7.0f);
    EXPECT_EQ(volume.slices[0][3], 4.0f);
    EXPECT_EQ(volume.slices[1][0], -5.0f);
    EXPECT_EQ(volume.slices[2][0], 7.0f);

    volume.ReleaseSlices();
    EXPECT_EQ(volume.depth, 0);
    EXPECT_TRUE(volume.slices.empty());
    volume.ReleaseSlices();
    EXPECT_EQ(volume.width, 2);
}

TEST_F(LoadSeriesTest, LoadsIntoOneBlockWhenAskedWithTheSameValuesAndLines)
{
    TempFolder folder;
    WriteSeries(folder.path(), 3, 2, {{1, 2, 3, 4, 5, 6}, {-5, 0, 0, 0, 0, 9}, {7, 0, 0, 0, 0, 8}}, "0.6\\0.8", 2.5);
    LoadOptions options;
    options.workers = 2;
    TVolume separate;
    std::string lines;
    {
        // This capture ends before the second load's begins; its text is what the second load must
        // print too.
        StderrCapture console;
        ASSERT_TRUE(LoadSeries(separate, folder.path(), options).ok());
        lines = console.text();
    }
    EXPECT_EQ(separate.slices.block(), nullptr);

    options.oneBlock = true;
    StderrCapture console;
    ASSERT_TRUE(LoadSeries(volume, folder.path(), options).ok());
    EXPECT_EQ(console.text(), lines);
    ASSERT_NE(volume.slices.block(), nullptr);
    for (int32_t k = 0; k < 3; ++k) {
        // Slices follow each other without gaps: with 3 x 2 values each, slices 0, 1 and 2 start
        // at 0, 6 and 12 floats into the block.
        EXPECT_EQ(volume.slices[k], volume.slices.block() + 6 * k) << k;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(volume.slices[k][i], separate.slices[k][i]) << k << " " << i;
    }
}

TEST_F(LoadSeriesTest, TakesPitchZFromTheFirstTwoFilesOnly)
{
    struct Case {
        const char* first;
        const char* second;
        // The distance between the first two positions, without sign: -100 to -102.5 gives 2.5.
        // Two files at the same place give 0, which is no failure.
        double pitchZ;
    };
    const Case cases[] = {
        {"0\\0\\-100", "0\\0\\-102.5", 2.5},
        {"0\\0\\5", "0\\0\\5", 0.0},
        {nullptr, nullptr, 0.0},
        {"0\\0\\10", nullptr, 11.0},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // The third file lies far off at 900, so a pitch taken from a later pair or averaged over
        // the series would show.
        const char* positions[] = {c.first, c.second, "0\\0\\900"};
        for (int k = 0; k < 3; ++k) {
            DicomSliceFields fields;
            if (positions[k] != nullptr)
                fields.imagePosition = positions[k];
            WriteSlice(folder.path(), std::to_string(k + 1) + ".dcm", fields);
        }
        StderrCapture console;
        ASSERT_TRUE(LoadSeries(volume, folder.path()).ok());
        EXPECT_EQ(volume.pitchZ, c.pitchZ);
        EXPECT_EQ(volume.pitchX, -1.0);  // no Pixel Spacing in these files
    }
}

TEST_F(LoadSeriesTest, NoFilesEmptiesTheVolumeButKeepsItsOtherFields)
{
    TempFolder loaded;
    WriteSeries(loaded.path(), 2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    // Loaded first so that there is something to empty; the width 2 and maximum 8 checked below
    // are left over from here.
    ASSERT_TRUE(LoadSeries(volume, loaded.path()).ok());

    TempFolder empty;
    for (const std::string& folder : {empty.path(), empty.file("absent")}) {
        StderrCapture console;
        const Status loaded = LoadSeries(volume, folder);
        EXPECT_EQ(loaded.code(), StatusCode::NoInput);
        EXPECT_EQ(loaded.message(), "no file exist");
        // A folder that does not exist prints one more line, naming it, but ends in the same
        // status and message as an empty one.
        const std::string expected = folder == empty.path() ? "no file exist\n" : "error " + folder + "\nno file exist\n";
        EXPECT_EQ(console.text(), expected);
        EXPECT_EQ(volume.depth, 0);
        EXPECT_TRUE(volume.slices.empty());
        EXPECT_EQ(volume.width, 2);
        EXPECT_EQ(volume.maxValue, 8.0f);
    }
}

TEST_F(LoadSeriesTest, RefusesSlicesOfAnotherSizeOrWithSeveralFrames)
{
    struct Case {
        const char* name;
        int oddSlice;
        DicomSliceFields odd;
        const char* console;
    };
    DicomSliceFields narrow;
    narrow.columns = 2;
    // 2 columns by the default 4 rows need 8 values, so this slice is complete and only its width
    // differs.
    narrow.pixels = std::vector<uint16_t>(8, 0);
    DicomSliceFields frames;
    frames.numberOfFrames = 2;
    // Two frames in the first file are refused before any progress line; a later file of another
    // size is found only once loading has begun, after the line for index 0.
    const Case cases[] = {
        {"fourth file narrower", 3, narrow, "resolution 4 4 5\n[0/5]done..."},
        {"first file with two frames", 0, frames, "resolution 4 4 5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        for (int k = 0; k < 5; ++k)
            WriteSlice(folder.path(), std::to_string(k + 1) + ".dcm", k == c.oddSlice ? c.odd : DicomSliceFields());
        StderrCapture console;
        const Status loaded = LoadSeries(volume, folder.path());
        // The message is the host's to tell: the loader prints nothing more.
        EXPECT_EQ(console.text(), c.console);
        EXPECT_EQ(loaded.code(), StatusCode::Refused);
        EXPECT_EQ(loaded.message(), "Format Error, one or some dicom file(s) have a different resolution");
        EXPECT_EQ(volume.depth, 0);
        EXPECT_TRUE(volume.slices.empty());
    }
}

TEST_F(LoadSeriesTest, PrintsProgressEveryHundredthFile)
{
    TempFolder folder;
    WriteSeries(folder.path(), 1, 1, std::vector<std::vector<int16_t>>(250, {3}));
    StderrCapture console;
    ASSERT_TRUE(LoadSeries(volume, folder.path()).ok());
    // The index counts from 0, so 250 files give lines at 0, 100 and 200 and none for the end.
    EXPECT_EQ(console.text(), "resolution 1 1 250\n[0/250]done...[100/250]done...[200/250]done...3.000000 3.000000\n");
}

TEST_F(LoadSeriesTest, FilesWithoutPixelsAreALoadFailureBeforeAnySliceIsTaken)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> write;
        const char* console;
        const char* declares;
    };
    // Returns a writer rather than writing at once, because each case's folder exists only when
    // its turn in the loop comes. A count given as nullopt is reported as 0.
    auto fields = [](std::optional<int> columns, std::optional<int> rows) {
        return [columns, rows](const std::string& path) {
            DicomSliceFields slice;
            slice.columns = columns;
            slice.rows = rows;
            slice.pixels = {};
            slice.writePixelData = false;
            // A failed ASSERT leaves only this lambda, not the test, which would go on to the
            // load.
            ASSERT_TRUE(WriteDicomSlice(path, slice).ok());
        };
    };
    // A file that is not DICOM still counts among the 2 files and reads as 0 x 0, so it ends in
    // the same failure as a DICOM file with a zero or absent dimension.
    const Case cases[] = {
        {"not DICOM", [](const std::string& path) { std::ofstream(path) << "not DICOM"; },
         "cannot open the file!!!resolution 0 0 2\n", "0 x 0"},
        {"empty", [](const std::string& path) { std::ofstream{path}; }, "cannot open the file!!!resolution 0 0 2\n",
         "0 x 0"},
        {"no rows", fields(4, 0), "resolution 4 0 2\n", "4 x 0"},
        {"no columns", fields(std::nullopt, 4), "resolution 0 4 2\n", "0 x 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.write(folder.file("1.dcm"));
        c.write(folder.file("2.dcm"));
        StderrCapture console;
        const Status loaded = LoadSeries(volume, folder.path());
        EXPECT_EQ(loaded.code(), StatusCode::Unreadable);
        EXPECT_EQ(loaded.message(), std::string("cannot load the series: its files hold no pixels (the first file, "
                                                "1.dcm, declares ") +
                                        c.declares + " values)");
        EXPECT_EQ(WithoutToolkitLog(console.text()), c.console);
        EXPECT_EQ(volume.depth, 0);
        EXPECT_TRUE(volume.slices.empty());
    }
}

TEST_F(LoadSeriesTest, ASeriesOfWhichNoSliceCanBeReadIsALoadFailure)
{
    TempFolder folder;
    for (const char* name : {"1.dcm", "2.dcm"}) {
        // The size is valid and the 16 x 3 samples are complete, so loading starts; it is the kind
        // of pixel, three 8-bit samples each, that fails in every slice.
        DicomSliceFields eightBitColour;
        eightBitColour.bitsAllocated = 8;
        eightBitColour.samplesPerPixel = 3;
        eightBitColour.pixels = std::vector<uint16_t>(16 * 3, 1);
        WriteSlice(folder.path(), name, eightBitColour);
    }
    StderrCapture console;
    std::vector<std::string> warnings;
    const Status loaded = LoadSeries(volume, folder.path(), LoadOptions(), {}, &warnings);
    EXPECT_EQ(loaded.code(), StatusCode::Unreadable);
    EXPECT_EQ(loaded.message(), "cannot load the series: none of its 2 slices could be read");
    const char kWarning[] = "warning: 2 of 2 slices could not be read and hold zeros";
    // Each slice prints its own line, the first before the progress line of index 0 and the second
    // after it. The slices hold zeros at that point, hence the range 0 to 0.
    EXPECT_EQ(console.text(), std::string("resolution 4 4 2\nthis file type is not implemeted yet\n[0/2]done..."
                                          "this file type is not implemeted yet\n0.000000 0.000000\n") +
                                  kWarning + "\n");
    EXPECT_EQ(warnings, std::vector<std::string>{kWarning});
    // With no slice read the volume is emptied, whereas a series with some readable slices loads
    // and keeps zeros for the others.
    EXPECT_EQ(volume.depth, 0);
    EXPECT_TRUE(volume.slices.empty());
}

TEST_F(LoadSeriesTest, KeepsZerosForASliceWhosePixelsCannotBeRead)
{
    TempFolder folder;
    WriteSeries(folder.path(), 2, 1, {{5, 6}, {7, 8}});
    DicomSliceFields shortPixels;
    shortPixels.columns = 2;
    shortPixels.rows = 1;
    shortPixels.pixels = {9};
    shortPixels.imagePosition = "0\\0\\2";
    WriteSlice(folder.path(), "3.dcm", shortPixels);

    StderrCapture console;
    std::vector<std::string> warnings;
    ASSERT_TRUE(LoadSeries(volume, folder.path(), LoadOptions(), {}, &warnings).ok());
    const char kWarning[] = "warning: 1 of 3 slices could not be read and hold zeros";
    // The unread slice's zeros count in the range: the values read run from 5 to 8, yet the
    // minimum printed is 0.
    EXPECT_EQ(console.text(), std::string("resolution 2 1 3\n[0/3]done...pixel data holds 1 words, 2 needed\n"
                                          "0.000000 8.000000\n") +
                                  kWarning + "\n");
    EXPECT_EQ(warnings, std::vector<std::string>{kWarning});
    EXPECT_EQ(volume.slices[2][0], 0.0f);
    EXPECT_EQ(volume.slices[2][1], 0.0f);
}

TEST_F(LoadSeriesTest, ASecondLoadReplacesTheFirst)
{
    TempFolder first;
    WriteSeries(first.path(), 2, 2, {{1, 1, 1, 1}, {2, 2, 2, 2}});
    TempFolder second;
    // Size, count and spacing all differ from the first series, and so do the values: a minimum
    // carried over from the first load would be 1, not 7.
    WriteSeries(second.path(), 3, 1, {{9, 9, 9}, {8, 8, 8}, {7, 7, 7}}, "1\\2", 3.0);
    ASSERT_TRUE(LoadSeries(volume, first.path()).ok());
    StderrCapture console;
    ASSERT_TRUE(LoadSeries(volume, second.path()).ok());
    EXPECT_EQ(volume.width, 3);
    EXPECT_EQ(volume.height, 1);
    EXPECT_EQ(volume.depth, 3);
    EXPECT_EQ(volume.pitchX, 2.0);
    EXPECT_EQ(volume.pitchZ, 3.0);
    EXPECT_EQ(volume.minValue, 7.0f);
    EXPECT_EQ(volume.slices[2][2], 7.0f);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
// Runs in a child process with a 4 GiB address space; exits 0 when the load ended empty,
// with the series' width and height, which the window shows after it.
void LoadWithLittleMemory(const std::string& folder)
{
    LimitAddressSpace();
    TVolume volume;
    // One slice of 65535 x 65535 floats takes about 16 GiB, four times the address space, so slice
    // 0 already fails.
    const Status loaded = LoadSeries(volume, folder);
    const bool empty = loaded.code() == StatusCode::OutOfMemory &&
                       loaded.message() == "not enough memory for slice 0 of 2 (65535 x 65535 values)" &&
                       volume.depth == 0 && volume.slices.empty() && volume.width == 65535 && volume.height == 65535;
    // The parent sees only the exit code and standard error, so everything checked in the child is
    // folded into 0 or 1.
    std::exit(empty ? 0 : 1);
}
}  // namespace

TEST(LoadSeriesMemory, AnAllocationFailureLeavesAnEmptyVolume)
{
    TempFolder folder;
    WriteOversizedSeries(folder.path());
    EXPECT_EXIT(LoadWithLittleMemory(folder.path()), ::testing::ExitedWithCode(0),
                "resolution 65535 65535 2\nnot enough memory for slice 0 of 2 \\(65535 x 65535 values\\)\n");
}
#endif

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
// Slices whose file values (8 MiB) do not fit the little room left below.
constexpr int kLargeColumns = 2048;
constexpr int kLargeRows = 2048;
// Widened before multiplying, so the product is a size_t: 4194304 values, 8 MiB as 16-bit samples
// in a file and 16 MiB as floats in the volume.
constexpr size_t kLargeSliceValues = size_t{kLargeColumns} * kLargeRows;

// Runs in a child process: loads folder (two large slices) on one thread with room for the
// volume and little more, so that the volume is had and a file's values are not; exits 0
// when that ended as out of memory for the slice being read.
void LoadWithRoomForTheVolumeOnly(const std::string& folder)
{
    RegisterDecoders();
    LoadOptions options;
    // Further threads would need address space for their stacks, out of the little that is left.
    options.workers = 1;
    TVolume volume;
    // Two slices of floats take 32 MiB and 4 MiB more are allowed, so the volume fits but a file's
    // 8 MiB do not. The limit is set last, so that registering the decoders does not use up that
    // room.
    LimitAddressSpaceGrowth(2 * kLargeSliceValues * sizeof(float) + (size_t{4} << 20));
    const Status loaded = LoadSeries(volume, folder, options);
    const bool outOfMemory = loaded.code() == StatusCode::OutOfMemory &&
                             loaded.message() == "not enough memory for slice 0 of 2 (2048 x 2048 values)";
    std::exit(outOfMemory ? 0 : 1);
}
}  // namespace

// A slice that cannot be read normally becomes zeros and a warning. Lack of memory must end the
// load instead, or a sound file would pass for a damaged one.
TEST(LoadSeriesMemory, PixelDataTheToolkitCannotHoldIsOutOfMemoryNotAnUnreadSlice)
{
    // Uncompressed, the toolkit's own buffer for the file's values fails; RLE, the decoder's.
    for (const DicomEncoding encoding : {DicomEncoding::ExplicitLittle, DicomEncoding::RleLossless}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        TempFolder folder;
        WriteSeries(folder.path(), kLargeColumns, kLargeRows,
                    std::vector<std::vector<int16_t>>(2, std::vector<int16_t>(kLargeSliceValues, 5)), "0.5\\0.5",
                    1.0, encoding);
        EXPECT_EXIT(LoadWithRoomForTheVolumeOnly(folder.path()), ::testing::ExitedWithCode(0),
                    "resolution 2048 2048 2\nnot enough memory for slice 0 of 2 \\(2048 x 2048 values\\)\n");
    }
}
#endif
