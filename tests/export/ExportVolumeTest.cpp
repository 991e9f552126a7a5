/*
 * Exercises ExportVolume from end to end: a test fills the fixture's volume, runs an export into a
 * temporary folder, and checks the returned Status, the text on stderr, the bytes in the file and
 * what is left in the folder. Expected bytes come mostly from ReferenceExportBytes, with a few
 * samples worked out by hand so that the reference is not the sole judge. The file has a 36-byte
 * header followed by 16-bit little-endian samples, which is why 36 and 2 recur in the sizes and
 * offsets. Later tests turn to failures, replacement of old files, progress and cancellation,
 * where the order of the console lines matters as much as the bytes.
 */
#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
#include "series/LoadSeries.h"
#include "tests/export/ReferenceExport.h"
#include "tests/support/Files.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VolumeFixture.h"

#include <gtest/gtest.h>

#include <pthread.h>


#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace {
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// State shared by the tests: gtest builds a new fixture for each one, so the folder starts anew
// and the volume has to be filled before Export, WholeBox or FullResolution is used. The members
// are public because ExpectSameBytesAsReference, a free function, reaches into them.
struct ExportVolumeTest : ::testing::Test {
    TempFolder folder;
    TVolume volume;

    // Goes through real DICOM files and LoadSeries instead of filling the volume directly. DICOM
    // gives the row spacing first, so "0.5\\0.8" means pitch y 0.5 and pitch x 0.8. It returns
    // void because gtest's ASSERT macros return from the enclosing function.
    void LoadSignedSeries(int columns, int rows, const std::vector<std::vector<int16_t>>& values,
                          const std::string& spacing, double pitchZ)
    {
        // The slices get a folder of their own, so FolderContents, which lists the fixture's
        // folder, sees export output and not the input series.
        TempFolder series;
        WriteSeries(series.path(), columns, rows, values, spacing, pitchZ);
        StderrCapture quiet;
        ASSERT_TRUE(LoadSeries(volume, series.path()).ok());
    }

    // Stored values 0 to 65535: beyond what a signed 16-bit sample holds.
    void LoadUnsignedSeries(int columns, int rows, int depth)
    {
        TempFolder series;
        for (int k = 0; k < depth; ++k) {
            DicomSliceFields fields;
            fields.columns = columns;
            fields.rows = rows;
            fields.pixelRepresentation = 0;
            fields.pixelSpacing = "0.5\\0.5";
            fields.imagePosition = "0\\0\\" + std::to_string(k);
            // The factor scatters neighbouring samples over the full unsigned range: slice 0
            // begins 0, 49157, 32778, 16399. Values above 32767 are thus common, and the modulus
            // keeps each one within 16 bits.
            for (int i = 0; i < columns * rows; ++i)
                fields.pixels.push_back(static_cast<uint16_t>((k * 6151 + i * 49157) % 65536));
            WriteSlice(series.path(), std::to_string(k + 1) + ".dcm", fields);
        }
        StderrCapture quiet;
        ASSERT_TRUE(LoadSeries(volume, series.path()).ok());
    }

    // Runs the export into folder/out.traw3D_ss and returns what the file holds.
    std::vector<unsigned char> Export(const ClipBox& box, const AxisCounts& counts, bool flip,
                                      std::string* console = nullptr)
    {
        const std::string path = folder.file("out.traw3D_ss");
        StderrCapture capture;
        // The result is checked with EXPECT, not ASSERT, since this method returns a value. The
        // captured text is taken while the capture is still alive and handed on only when the
        // caller passed a pointer.
        const Status result = ExportVolume(volume, box, counts, flip, path);
        const std::string text = capture.text();
        EXPECT_TRUE(result.ok()) << result.message();
        if (console != nullptr)
            *console = text;
        return FileBytes(path);
    }

    // Both ends of a box are inclusive, hence the minus one: 7 x 5 x 4 voxels give {0, 6, 0, 4, 0,
    // 3}. The volume must already be filled.
    ClipBox WholeBox() const { return {0, volume.width - 1, 0, volume.height - 1, 0, volume.depth - 1}; }

    // Every entry of the output folder with its bytes ("<folder>" for a folder): shows an
    // old file changed or a temporary left behind.
    std::map<std::string, std::string> FolderContents() const
    {
        std::map<std::string, std::string> contents;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            contents[entry.path().filename().string()] =
                entry.is_directory() ? "<folder>" : FileText(entry.path().string());
        return contents;
    }

    // The counts depend on the box as well as on the pitches, so an inner box needs its own call
    // and cannot reuse the counts of the whole volume.
    AxisCounts FullResolution(const ClipBox& box)
    {
        AxisCounts counts;
        EXPECT_TRUE(FullResolutionCounts(GeometryOf(volume), box, counts).ok());
        return counts;
    }
};

// One export to compare; `what` is printed when the comparison fails, to tell which entry of a
// list it was.
struct ReferenceCase {
    const char* what;
    ClipBox box;
    AxisCounts counts;
    bool flip;
};

// Every case writes to the same file name through Export, so from the second case on the export
// also has to replace the result of the one before.
void ExpectSameBytesAsReference(ExportVolumeTest& test, const std::vector<ReferenceCase>& cases)
{
    for (const ReferenceCase& c : cases) {
        const std::vector<unsigned char> expected = ReferenceExportBytes(test.volume, c.box, c.counts, c.flip);
        // Checks the reference itself before it is used: (11, 5, 10) must give 36 + 2 * 550 = 1136
        // bytes. The size_t conversion comes first in the product, so the multiplication is not
        // done in int. A wrong size ends the helper and skips the remaining cases.
        ASSERT_EQ(expected.size(), 36 + 2 * size_t(c.counts.x) * c.counts.y * c.counts.z) << c.what;
        // The vectors are compared inside EXPECT_TRUE so that a mismatch prints the case name
        // instead of two long byte lists.
        EXPECT_TRUE(test.Export(c.box, c.counts, c.flip) == expected) << c.what;
    }
}
}  // namespace

TEST_F(ExportVolumeTest, MatchesTheLiteralAlgorithmOnAnAnisotropicSeries)
{
    // Pitch x 0.8, y 0.5, z 1.25: full resolution (11, 5, 10) for 7 x 5 x 4 voxels.
    LoadSignedSeries(7, 5, ScatteredSlices(7, 5, 4), "0.5\\0.8", 1.25);
    const ClipBox whole = WholeBox();
    const AxisCounts full = FullResolution(whole);
    ASSERT_EQ(full.x, 11);
    ASSERT_EQ(full.z, 10);
    // With inclusive ends this is 5 x 3 x 2 voxels, touching no face of the volume. Samples at its
    // border would differ from the reference if the export blended in voxels from outside the box.
    const ClipBox inner{1, 5, 1, 3, 1, 2};
    // First and last slice are equal, so there is no second slice to interpolate with along z; the
    // one-voxel box does the same on all three axes.
    const ClipBox oneSlice{0, 6, 0, 4, 2, 2};
    const ClipBox oneVoxel{3, 3, 2, 2, 1, 1};
    // The slider's minimum has a zero count on y, so its product is zero and the expected file is
    // the bare 36-byte header, just as with no voxels at all.
    ExpectSameBytesAsReference(*this, {
        {"full resolution", whole, full, false},
        {"full resolution, flipped", whole, full, true},
        {"the slider's minimum", whole, {2, 0, 1}, false},
        {"halfway", whole, {6, 2, 5}, true},
        {"an inner box", inner, FullResolution(inner), false},
        {"an inner box, flipped", inner, FullResolution(inner), true},
        {"one slice thick", oneSlice, FullResolution(oneSlice), false},
        {"one voxel", oneVoxel, FullResolution(oneVoxel), false},
        {"finer than the full resolution", inner, {23, 9, 17}, false},
        {"no voxels", whole, {0, 0, 0}, false},
    });
}

TEST_F(ExportVolumeTest, ReadsAnySliceSourceAndOnlyTheBoxsSlices)
{
    // A source that is not a loaded volume: it notes every slice asked for, from whichever
    // worker asks, and that each acquisition is released.
    struct NotingSource : SliceSource {
        const TVolume& volume;
        // Guards both `asked` and `held`, since several workers may call Acquire and Release at
        // once.
        std::mutex mutex;
        std::set<int32_t> asked;
        // Acquisitions not yet released. It must be back at zero when the export returns,
        // whichever order the workers ran in.
        int32_t held = 0;
        explicit NotingSource(const TVolume& v) : volume(v) {}
        VolumeGeometry geometry() const override { return GeometryOf(volume); }
        const float* Acquire(int32_t k) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            asked.insert(k);
            ++held;
            // The pointer stays owned by the volume, so Release has nothing to free and merely
            // counts down.
            return volume.slices[k];
        }
        void Release(int32_t) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            --held;
        }
        Status failure() const override { return Status::Ok(); }
    };
    LoadSignedSeries(7, 5, ScatteredSlices(7, 5, 6), "0.5\\0.8", 1.25);
    for (bool flip : {false, true}) {
        // Slices 2 to 4 of 0 to 5 leave unused slices on both sides, so a read past either end of
        // the box would show up in `asked`.
        const ClipBox inner{1, 5, 1, 3, 2, 4};
        const AxisCounts counts = FullResolution(inner);
        // A new source for each direction keeps the slices noted in the first pass from hiding one
        // missed in the second.
        NotingSource source(volume);
        const std::string path = folder.file("source.traw3D_ss");
        StderrCapture quiet;
        ASSERT_TRUE(ExportVolume(source, inner, counts, flip, path).ok());
        EXPECT_EQ(FileBytes(path), ReferenceExportBytes(volume, inner, counts, flip)) << flip;
        // A set drops repeats, so this fixes which slices are read but not how often each is
        // acquired.
        EXPECT_EQ(source.asked, (std::set<int32_t>{2, 3, 4})) << flip;
        EXPECT_EQ(source.held, 0) << flip;
    }
}

TEST_F(ExportVolumeTest, MatchesTheLiteralAlgorithmAtRateOne)
{
    // Equal pitches: rates 1 on every axis, so each output voxel is a source voxel.
    const auto slices = ScatteredSlices(6, 4, 3);
    // The z pitch of 0.5 equals the in-plane spacing, which is what makes counts of (6, 4, 3) come
    // out at rate 1.
    LoadSignedSeries(6, 4, slices, "0.5\\0.5", 0.5);
    const std::vector<unsigned char> bytes = Export(WholeBox(), {6, 4, 3}, false);
    ASSERT_EQ(bytes.size(), 36u + 2 * 72);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 24; ++i) {
            // A slice has 6 * 4 = 24 samples of two bytes, so slice 1 starts at byte 36 + 48 = 84.
            const size_t at = 36 + 2 * (k * 24 + i);
            // Low byte first; the conversion to int16_t brings the sign back, as F4 FF is 65524
            // and becomes -12. This compares with the input values directly and does not go
            // through the reference.
            EXPECT_EQ(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8), slices[k][i]);
        }
    const ClipBox inner{1, 4, 1, 2, 0, 1};
    ExpectSameBytesAsReference(*this, {
        {"whole box, flipped", WholeBox(), {6, 4, 3}, true},
        {"inner box", inner, FullResolution(inner), false},
        {"downsampled", WholeBox(), {3, 2, 3}, false},
    });
}

TEST_F(ExportVolumeTest, MatchesTheLiteralAlgorithmBeyondTheSixteenBitRange)
{
    // The spacing is 0.5 in the plane and 1 between slices, but the counts below are given
    // outright, so the rates follow from them: 3 slices into 7 is finer along z, 4 rows into 3 is
    // coarser.
    LoadUnsignedSeries(5, 4, 3);
    ExpectSameBytesAsReference(*this, {
        {"rate 1", WholeBox(), {5, 4, 3}, false},
        {"finer along z", WholeBox(), {5, 4, 7}, true},
        {"coarser", WholeBox(), {2, 3, 2}, false},
    });
}

TEST_F(ExportVolumeTest, MatchesTheLiteralAlgorithmOnValuesNoFileHolds)
{
    // Truncation toward zero, the 16-bit limits, and values that poison their neighbours
    // (0 times an infinity is NaN, written as 0) must all come out as the formula says.
    const std::vector<float> values = {12.9f, -12.9f, 40000.0f, -40000.0f, 32767.9f, -32768.9f,
                                       0.5f,  -0.5f,  kNaN,     kInfinity, -kInfinity, 3.0f};
    std::vector<float> finite(12);
    for (int i = 0; i < 12; ++i)
        finite[i] = i * 1000.25f - 6000.0f;
    // Filled directly because DICOM's stored integers could not carry fractions, NaN or
    // infinities. The odd values sit in slice 0 alone, next to two slices running from -6000 to
    // 5002.75, so that interpolation mixes both kinds.
    FillVolume(volume, 4, 3, {values, finite, finite}, 0.5, 0.5, 0.5);
    // Starts at slice 1, so the result must be free of NaN and infinities even though slice 0 of
    // the same volume holds them.
    const ClipBox finiteOnly{0, 3, 0, 2, 1, 2};
    ExpectSameBytesAsReference(*this, {
        {"rate 1", WholeBox(), {4, 3, 3}, false},
        {"rate 1 without the odd slice", finiteOnly, {4, 3, 2}, false},
        {"finer", WholeBox(), {7, 5, 5}, false},
        {"coarser", WholeBox(), {2, 2, 2}, true},
    });

    FillVolume(volume, 4, 1, {{12.9f, -12.9f, 40000.0f, -40000.0f}, {0, 0, 0, 0}}, 0.5, 0.5, 0.5);
    const std::vector<unsigned char> bytes = Export({0, 3, 0, 0, 0, 0}, {4, 1, 1}, false);
    ASSERT_EQ(bytes.size(), 44u);
    const std::vector<unsigned char> samples(bytes.begin() + 36, bytes.end());
    // Spelled out by hand: 12.9 becomes 12 (0C 00), -12.9 becomes -12 (F4 FF), 40000 is held at
    // 32767 (FF 7F) and -40000 at -32768 (00 80).
    EXPECT_EQ(samples, (std::vector<unsigned char>{12, 0, 0xF4, 0xFF, 0xFF, 0x7F, 0x00, 0x80}));
}

TEST_F(ExportVolumeTest, MatchesTheLiteralAlgorithmOnWideRowsOfEachKind)
{
    // Rows wide enough for the vectorised loops to run whole passes and a remainder, and
    // rows of every kind side by side: within the 16-bit range, beyond it, with NaN or an
    // infinity in one slice only, and fractional values near zero.
    FillVolume(volume, 37, 5, 3, [](int x, int y, int z) {
        // Row 0 stays between -30000 and 6514. Row 1 starts at -40000 and is below the 16-bit
        // range for x up to 3. Row 2 has a NaN in slice 1 and an infinity in slice 2, and the
        // remaining rows change sign in small fractional steps.
        switch (y) {
        case 0:
            return static_cast<float>((x * 997 + z * 311) % 60000 - 30000);
        case 1:
            return static_cast<float>(x * 2000.5 - 40000.0 + z);
        case 2:
            return z == 1 && x == 20 ? kNaN : z == 2 && x == 33 ? -kInfinity : x * 10.25f - z;
        default:
            return x * 0.7f - 12.9f + y - z;
        }
    });
    // This form of FillVolume is given no pitches, so they are set here, before FullResolution
    // reads them.
    volume.pitchX = 0.5;
    volume.pitchY = 0.5;
    volume.pitchZ = 1.25;
    // 33 voxels wide, starting at x = 3, and still holding the NaN at x = 20 and the infinity at x
    // = 33. Its odd start and width keep row ends off the even boundaries.
    const ClipBox inner{3, 35, 1, 3, 1, 2};
    ExpectSameBytesAsReference(*this, {
        {"full resolution", WholeBox(), FullResolution(WholeBox()), false},
        {"full resolution, flipped", WholeBox(), FullResolution(WholeBox()), true},
        {"an inner box", inner, FullResolution(inner), false},
        {"finer along x", WholeBox(), {45, 5, 4}, false},
    });
}

TEST_F(ExportVolumeTest, InterpolatesBetweenSlicesAndPrintsItsLines)
{
    // Pitches (0.5, 0.5, 2.0): rate z 0.25, so output slices 0 and 1 take slice 0 alone,
    // 2 is 0.875 * slice 0 + 0.125 * slice 1, 3 is 0.625 * slice 0 + 0.375 * slice 1, and
    // 38 and 39 take slice 9 alone.
    std::vector<std::vector<int16_t>> slices;
    // Each slice is constant, 100 to 1000, so a single sample shows which slices were blended and
    // with what weights, and in-plane interpolation cannot alter it.
    for (int k = 0; k < 10; ++k)
        slices.push_back(std::vector<int16_t>(4, static_cast<int16_t>(100 * (k + 1))));
    LoadSignedSeries(2, 2, slices, "0.5\\0.5", 2.0);
    const AxisCounts full = FullResolution(WholeBox());
    // Ten slices of 2.0 resampled to the finest pitch, 0.5, make 40.
    ASSERT_EQ(full.z, 40);
    std::string console;
    const std::vector<unsigned char> bytes = Export(WholeBox(), full, false, &console);
    EXPECT_EQ(console,
              "resolution (2 2 40)\n"
              "rate       (1.000000 1.000000 0.250000)\n"
              "pitch      (0.500000 0.500000 0.500000)\n" +
                  ExportProgress(40));
    auto firstSampleOf = [&bytes](int slice) {
        // Four samples of two bytes make 8 bytes a slice, so slice 3 begins at byte 60.
        const size_t at = 36 + 2 * 4 * slice;
        return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
    };
    EXPECT_EQ(firstSampleOf(0), 100);
    EXPECT_EQ(firstSampleOf(1), 100);
    EXPECT_EQ(firstSampleOf(2), 112);  // 112.5 truncated
    EXPECT_EQ(firstSampleOf(3), 137);  // 137.5 truncated
    EXPECT_EQ(firstSampleOf(38), 1000);
    EXPECT_EQ(firstSampleOf(39), 1000);

    // Flipped: the same slices in reverse order, progress still counted in file order.
    std::string flippedConsole;
    const std::vector<unsigned char> flipped = Export(WholeBox(), full, true, &flippedConsole);
    ASSERT_EQ(flipped.size(), bytes.size());
    // The header must be the same in both directions: flipping reorders the slices and leaves no
    // mark in the first 36 bytes.
    EXPECT_TRUE(std::equal(flipped.begin(), flipped.begin() + 36, bytes.begin()));
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(std::equal(flipped.begin() + 36 + 8 * i, flipped.begin() + 44 + 8 * i,
                               bytes.begin() + 36 + 8 * (39 - i)))
            << i;
    EXPECT_EQ(flippedConsole, console);
}

// The rate is the box size divided by the count, so a zero count gives 2 / 0 = inf, and the pitch,
// source pitch times rate, is infinite too. No slices means no progress text after the three
// lines.
TEST_F(ExportVolumeTest, NoVoxelsGiveAHeaderWithInfinitePitches)
{
    LoadSignedSeries(2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 1.0);
    std::string console;
    const std::vector<unsigned char> bytes = Export(WholeBox(), {0, 0, 0}, false, &console);
    EXPECT_EQ(console,
              "resolution (0 0 0)\n"
              "rate       (inf inf inf)\n"
              "pitch      (inf inf inf)\n");
    ASSERT_EQ(bytes.size(), 36u);
    // Three 4-byte counts fill bytes 0 to 11 and the pitches follow as 8-byte doubles, so the
    // first pitch takes bytes 12 to 19 and its two highest bytes are 18 and 19.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[18], 0xF0);  // +inf: 00 00 00 00 00 00 F0 7F
    EXPECT_EQ(bytes[19], 0x7F);
}

TEST_F(ExportVolumeTest, ReplacesAnExistingFileWithoutAsking)
{
    LoadSignedSeries(2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 0.5);
    // The 500 bytes outlast the 36 + 16 = 52 of the new export, so any old tail left in place
    // would be noticed. The temporary stream closes at the end of the statement, before the export
    // runs.
    std::ofstream(folder.file("out.traw3D_ss")) << std::string(500, 'x');
    EXPECT_EQ(Export(WholeBox(), {2, 2, 2}, false), ReferenceExportBytes(volume, WholeBox(), {2, 2, 2}, false));
}

TEST_F(ExportVolumeTest, RefusesBeforePrintingOrWritingAnything)
{
    struct Case {
        const char* what;
        double pitchZ;
        int depth;
        ClipBox box;
        AxisCounts counts;
        const char* message;
    };
    // The last case asks for 2 * 2147483647^3 bytes, about 1.98e28, which no 64-bit integer can
    // hold; the size has to be judged without wrapping round to a small, acceptable number.
    const Case cases[] = {
        {"no volume", 1.0, 0, {0, 1, 0, 1, 0, 0}, {2, 2, 2}, "cannot export: no volume is loaded"},
        {"a zero pitch", 0.0, 2, {0, 1, 0, 1, 0, 1}, {2, 2, 2},
         "cannot export: the voxel pitch (0.500000 0.500000 0.000000) is not positive and finite"},
        {"a box beyond the volume", 1.0, 2, {0, 1, 0, 1, 0, 2}, {2, 2, 2},
         "cannot export: clipping box Z 0:2 is not an ordered range within 0:1"},
        {"a negative count", 1.0, 2, {0, 1, 0, 1, 0, 1}, {2, -1, 2}, "cannot export: an output count is negative"},
        {"a file beyond any file system", 1.0, 2, {0, 1, 0, 1, 0, 1}, {2147483647, 2147483647, 2147483647},
         "cannot export: 1.98070406009e+28 bytes exceed the largest possible file"},
    };
    for (const Case& c : cases) {
        FillVolume(volume, 2, 2, std::vector<std::vector<float>>(c.depth, std::vector<float>(4)), 0.5, 0.5, c.pitchZ);
        const std::string path = folder.file("refused.traw3D_ss");
        StderrCapture console;
        const Status result = ExportVolume(volume, c.box, c.counts, false, path);
        // Equality with the message alone proves that the resolution, rate and pitch lines were
        // not printed first.
        EXPECT_EQ(console.text(), std::string(c.message) + "\n") << c.what;
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.message(), c.message) << c.what;
        EXPECT_FALSE(PathExists(path)) << c.what;
    }
}

// The size still fits a signed 64-bit integer, so it gets past the refusal of impossible sizes and
// reaches the one about free space. 2 * 10^18 / 1048576 is the 1907348632812.5 MiB in the message;
// the 36 header bytes vanish in the rounding.
TEST_F(ExportVolumeTest, RefusesAFileLargerThanTheFreeSpaceBeforeItsLines)
{
    // 2 * 10^18 bytes: no file system here holds them.
    LoadSignedSeries(2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 0.5);
    const std::string path = folder.file("huge.traw3D_ss");
    for (bool nrrdHeader : {false, true}) {
        ExportOptions options;
        options.nrrdHeader = nrrdHeader;
        StderrCapture console;
        const Status result = ExportVolume(volume, WholeBox(), {1000000, 1000000, 1000000}, false, path, options);
        const std::string start = "cannot export: " + path + " needs 1907348632812.5 MiB but its file system has only ";
        EXPECT_EQ(result.code(), StatusCode::Refused);
        // Only the beginning is compared because the free space that follows depends on the
        // machine.
        EXPECT_EQ(result.message().substr(0, start.size()), start);
        EXPECT_EQ(console.text(), result.message() + "\n");
        EXPECT_TRUE(FolderContents().empty());
    }
}

TEST_F(ExportVolumeTest, ReportsAFileThatCannotBeOpenedAfterItsLines)
{
    LoadSignedSeries(2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 0.5);
    // The folder "missing" is not created, so the request itself is valid and the failure comes at
    // opening, after the three lines. The message must name the path the caller gave.
    const std::string path = folder.file("missing/out.traw3D_ss");
    StderrCapture console;
    const Status result = ExportVolume(volume, WholeBox(), {2, 2, 2}, false, path);
    const std::string message = "cannot open " + path + " for writing: No such file or directory";
    EXPECT_EQ(console.text(),
              "resolution (2 2 2)\n"
              "rate       (1.000000 1.000000 1.000000)\n"
              "pitch      (0.500000 0.500000 0.500000)\n" +
                  message + "\n");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message(), message);
}

// On Linux every write to /dev/full fails with "No space left on device". The two blocks meet that
// error at different moments, which decides whether progress text comes before the message.
TEST_F(ExportVolumeTest, ReportsAFullDeviceAndLeavesItAlone)
{
    LoadSignedSeries(2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 0.5);
    const char kLines[] =
        "resolution (2 2 2)\n"
        "rate       (1.000000 1.000000 1.000000)\n"
        "pitch      (0.500000 0.500000 0.500000)\n";
    {
        // 52 bytes wait in the stream's buffer until the close, which fails.
        StderrCapture console;
        // Both slices count as done before the close fails, so a newline has to end the progress
        // line ahead of the message.
        const Status result = ExportVolume(volume, WholeBox(), {2, 2, 2}, false, "/dev/full");
        EXPECT_EQ(console.text(), std::string(kLines) + ExportProgress(2) + "\ncannot write /dev/full: No space left on device\n");
        EXPECT_FALSE(result.ok());
    }
    {
        // A 2 MiB slice fails at its first write.
        StderrCapture console;
        // One slice is 1024 * 1024 * 2 bytes and fails before any progress is printed, so no extra
        // newline is expected. The rates are 2 / 1024, shown as 0.001953.
        const Status result = ExportVolume(volume, WholeBox(), {1024, 1024, 2}, false, "/dev/full");
        EXPECT_EQ(WithoutToolkitLog(console.text()),
                  "resolution (1024 1024 2)\n"
                  "rate       (0.001953 0.001953 1.000000)\n"
                  "pitch      (0.000977 0.000977 0.500000)\n"
                  "cannot write /dev/full: No space left on device\n");
        EXPECT_FALSE(result.ok());
    }
    // The cleanup that removes an incomplete regular file, or puts a finished one in place, must
    // not be applied to a device node.
    EXPECT_TRUE(DevFullIntact());
}

TEST_F(ExportVolumeTest, AFailedExportLeavesTheOldFilesAndNoOtherFile)
{
    LoadSignedSeries(2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 0.5);
    const std::string path = folder.file("out.traw3D_ss");
    for (bool oldFiles : {false, true}) {
        if (oldFiles) {
            std::ofstream(path) << "old export";
            std::ofstream(path + ".nhdr") << "old header";
        }
        // Taken after the old files are written, so the same comparison covers both passes: an
        // empty folder stays empty, and old files keep their bytes.
        const std::map<std::string, std::string> before = FolderContents();
        Status result;
        std::string text;
        {
            const FileSizeLimit limit(1000);
            // Without the limit the export would succeed and the test would prove nothing.
            ASSERT_TRUE(limit.applied());
            StderrCapture console;
            ExportOptions options;
            options.nrrdHeader = true;
            // 16 x 16 samples a slice: the stream's first 4 KiB flush, during slice 7, overruns.
            result = ExportVolume(volume, WholeBox(), {16, 16, 20}, false, path, options);
            text = console.text();
        }
        const std::string message = "cannot write " + path + ": File too large (incomplete file removed)";
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.message(), message);
        EXPECT_NE(text.find("(0/20)done "), std::string::npos);
        // The extra 2 accounts for the newline that ends the progress line and the one that ends
        // the message.
        EXPECT_EQ(text.substr(text.size() - message.size() - 2), "\n" + message + "\n");
        EXPECT_EQ(FolderContents(), before) << oldFiles;
    }
}

TEST_F(ExportVolumeTest, ReplacesTheFileAndItsHeaderOnlyTogether)
{
    LoadSignedSeries(2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 0.5);
    const std::string path = folder.file("pair.traw3D_ss");
    std::ofstream(path) << "old export";
    ExportOptions options;
    options.nrrdHeader = true;

    // The header cannot be written (a folder has its name): the export is not put in place.
    std::filesystem::create_directory(path + ".nhdr");
    const std::map<std::string, std::string> before = FolderContents();
    {
        StderrCapture console;
        const Status result = ExportVolume(volume, WholeBox(), {2, 2, 2}, false, path, options);
        EXPECT_EQ(result.message(), "cannot open " + path + ".nhdr for writing: Is a directory");
        EXPECT_EQ(console.text(), "resolution (2 2 2)\n"
                                  "rate       (1.000000 1.000000 1.000000)\n"
                                  "pitch      (0.500000 0.500000 0.500000)\n" +
                                      ExportProgress(2) + "\n" + result.message() + "\n");
    }
    EXPECT_EQ(FolderContents(), before);

    std::filesystem::remove(path + ".nhdr");
    std::ofstream(path + ".nhdr") << "old header";
    {
        StderrCapture quiet;
        ASSERT_TRUE(ExportVolume(volume, WholeBox(), {2, 2, 2}, false, path, options).ok());
    }
    EXPECT_EQ(FileBytes(path), ReferenceExportBytes(volume, WholeBox(), {2, 2, 2}, false));
    EXPECT_EQ(FileText(path + ".nhdr").substr(0, 9), "NRRD0004\n");
    // Exactly the export and its header: a temporary left from either attempt would raise the
    // count.
    EXPECT_EQ(FolderContents().size(), 2u);
}

TEST_F(ExportVolumeTest, AHeaderNameTooLongForTheFolderLeavesTheOldFiles)
{
    // "NAME.traw3D_ss" fits the 255 bytes of a name, "NAME.traw3D_ss.nhdr" does not.
    LoadSignedSeries(2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 0.5);
    // 243 + 10 characters make a name of 253; the 5 of ".nhdr" bring it to 258, beyond the limit.
    const std::string path = folder.file(std::string(243, 'n') + ".traw3D_ss");
    std::ofstream(path) << "old export";
    const std::map<std::string, std::string> before = FolderContents();
    ExportOptions options;
    options.nrrdHeader = true;
    StderrCapture console;
    const Status result = ExportVolume(volume, WholeBox(), {2, 2, 2}, false, path, options);
    EXPECT_EQ(result.message(), "cannot open " + path + ".nhdr for writing: File name too long");
    EXPECT_EQ(FolderContents(), before);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
// Runs in a child process where no thread can be started (each asks for a 1 GiB stack, and
// the address space may grow by 64 MiB); exits 0 when the export still wrote its bytes.
void ExportWithoutThreads(const TVolume& volume, const ClipBox& box, const std::string& path)
{
    // The changes to the default stack size and the address space affect the whole process, so
    // they belong in the child that EXPECT_EXIT starts and do not reach the other tests. A 1 GiB
    // stack cannot be mapped within 64 MiB of growth, so starting a thread fails.
    pthread_attr_t hugeStacks;
    pthread_attr_init(&hugeStacks);
    pthread_attr_setstacksize(&hugeStacks, size_t{1} << 30);
    pthread_setattr_default_np(&hugeStacks);
    LimitAddressSpaceGrowth(size_t{64} << 20);
    const Status exported = ExportVolume(volume, box, {4, 4, 12}, true, path);
    // The child has to end by exiting, as EXPECT_EXIT judges the exit code. The bytes are compared
    // here as well, so a success status with a wrong file still gives 1.
    std::exit(exported.ok() && FileBytes(path) == ReferenceExportBytes(volume, box, {4, 4, 12}, true) ? 0 : 1);
}
}  // namespace

TEST_F(ExportVolumeTest, ExportsOnTheCallingThreadWhenNoThreadCanBeStarted)
{
    LoadSignedSeries(4, 4, ScatteredSlices(4, 4, 3), "0.5\\0.5", 2.0);
    const std::string path = folder.file("alone.traw3D_ss");
    EXPECT_EXIT(ExportWithoutThreads(volume, WholeBox(), path), ::testing::ExitedWithCode(0), "");
}
#endif

namespace {
// The progress text of the first `done` of total output slices.
std::string ProgressOf(int done, int total)
{
    // For 2 of 12 this gives "(0/12)done (1/12)done ": numbering starts at zero, and there is no
    // newline at the end.
    std::string text;
    for (int i = 0; i < done; ++i)
        text += "(" + std::to_string(i) + "/" + std::to_string(total) + ")done ";
    return text;
}

// The lines for a 4 x 4 x 3 volume of pitches (0.5, 0.5, 2.0) exported at (4, 4, 12): rate z is 3
// / 12 = 0.25 and pitch z is 2.0 * 0.25 = 0.5.
const char kLinesOf4x4x12[] =
    "resolution (4 4 12)\n"
    "rate       (1.000000 1.000000 0.250000)\n"
    "pitch      (0.500000 0.500000 0.500000)\n";
}  // namespace

TEST_F(ExportVolumeTest, TellsItsProgressOnTheCallingThread)
{
    LoadSignedSeries(4, 4, ScatteredSlices(4, 4, 3), "0.5\\0.5", 2.0);
    std::vector<std::pair<int32_t, int32_t>> calls;
    bool otherThread = false;
    const std::thread::id caller = std::this_thread::get_id();
    ExportOptions options;
    // Appends without a lock, which relies on the rule under test that reports come on the calling
    // thread. The flag stays set once a single call comes from elsewhere.
    options.progress.report = [&](int64_t done, int64_t total) {
        calls.emplace_back(done, total);
        otherThread = otherThread || std::this_thread::get_id() != caller;
    };
    const std::string path = folder.file("out.traw3D_ss");
    StderrCapture console;
    ASSERT_TRUE(ExportVolume(volume, WholeBox(), {4, 4, 12}, true, path, options).ok());
    EXPECT_EQ(console.text(), kLinesOf4x4x12 + ExportProgress(12));
    // Must hold before the loop below indexes twelve entries. The callback counts finished slices
    // from 1, while the console text counts from 0.
    ASSERT_EQ(calls.size(), 12u);
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(calls[i], std::make_pair(i + 1, 12));
    EXPECT_FALSE(otherThread);
    EXPECT_EQ(FileBytes(path), ReferenceExportBytes(volume, WholeBox(), {4, 4, 12}, true));
}

TEST_F(ExportVolumeTest, CancelStopsWithinASliceAndLeavesTheOldFile)
{
    LoadSignedSeries(4, 4, ScatteredSlices(4, 4, 3), "0.5\\0.5", 2.0);
    // The flag is raised from the progress call after `cancelAfter` slices (0: before the
    // export starts; 12, the last: before the file is finished).
    for (int cancelAfter : {0, 1, 5, 12}) {
        // Atomic because the export may look at the flag from other threads while the callback
        // sets it. For 0 it is raised from the start, and the callback's test never matches since
        // `done` begins at 1.
        std::atomic<bool> cancel{cancelAfter == 0};
        int calls = 0;
        ExportOptions options;
        options.progress.cancel = &cancel;
        options.progress.report = [&](int64_t done, int64_t) {
            ++calls;
            if (done == cancelAfter)
                cancel = true;
        };
        const std::string path = folder.file("cancelled.traw3D_ss");
        std::ofstream(path) << "old";
        StderrCapture console;
        const Status result = ExportVolume(volume, WholeBox(), {4, 4, 12}, false, path, options);
        EXPECT_EQ(result.code(), StatusCode::Cancelled) << cancelAfter;
        EXPECT_EQ(result.message(), "export cancelled");
        // The three lines appear even when the flag was up beforehand. A newline is added only if
        // progress text was begun; after 5 slices exactly five entries are expected and no sixth.
        EXPECT_EQ(console.text(), kLinesOf4x4x12 + ProgressOf(cancelAfter, 12) + (cancelAfter > 0 ? "\n" : "") +
                                      "export cancelled\n")
            << cancelAfter;
        EXPECT_EQ(calls, cancelAfter);
        EXPECT_EQ(FolderContents(), (std::map<std::string, std::string>{{"cancelled.traw3D_ss", "old"}})) << cancelAfter;
    }
}

TEST_F(ExportVolumeTest, RefusesWhatANiftiFileOrRescaledValuesCannotHold)
{
    struct Case {
        const char* what;
        AxisCounts counts;
        ExportFormat format;
        bool nrrd;
        bool rescaleUniform;
        const char* message;
    };
    // NIfTI-1 stores its dimensions as signed 16-bit numbers, so 32768 is the first count that
    // does not fit. Each case breaks one rule and satisfies the others, so the message identifies
    // the check that refused.
    const Case cases[] = {
        {"a NIfTI axis beyond 16 bits", {32768, 1, 1}, ExportFormat::Nifti, false, true,
         "cannot export: a NIfTI-1 file holds at most 32767 voxels on an axis, not 32768 1 1"},
        {"an empty NIfTI axis", {2, 0, 2}, ExportFormat::Nifti, false, true,
         "cannot export: a NIfTI file needs a voxel on every axis"},
        {"a NRRD header of a NIfTI file", {2, 2, 2}, ExportFormat::Nifti, true, true,
         "cannot export: a NRRD header describes a traw3D_ss file, not NIfTI"},
        {"rescaled values of different rescales", {2, 2, 2}, ExportFormat::Traw3D, false, false,
         "cannot export rescaled values: the slices' Rescale Slope and Intercept differ"},
    };
    for (const Case& c : cases) {
        FillVolume(volume, 2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, 0.5, 0.5, 0.5);
        // Set after FillVolume, so that the case's value is the one the export sees.
        volume.attributes.rescaleUniform = c.rescaleUniform;
        ExportOptions options;
        options.format = c.format;
        options.nrrdHeader = c.nrrd;
        // Rescaled values are requested just in the case with differing rescales; the other cases
        // ask for stored values, so their refusals have to come from the format checks.
        options.values = c.rescaleUniform ? ExportValues::Stored : ExportValues::Rescaled;
        const std::string path = folder.file("refused.nii");
        StderrCapture console;
        const Status result = ExportVolume(volume, WholeBox(), c.counts, false, path, options);
        EXPECT_EQ(console.text(), std::string(c.message) + "\n") << c.what;
        EXPECT_EQ(result.message(), c.message) << c.what;
        EXPECT_FALSE(PathExists(path)) << c.what;
    }
}
