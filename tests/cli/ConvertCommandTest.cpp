/*
 * Runs the convert command on small DICOM series written for the purpose and checks its exit
 * status, its stderr text and the files it leaves. The shared fixture writes a fresh 4 x 3 x 3
 * series before each test and can run the same load and export in this process, so a successful
 * run is compared byte for byte with what the export core writes. Failing runs divide by status: 2
 * for a line that is wrong or does not fit the series, 1 for loading or exporting that fails. Much
 * of the stderr text is compared exactly or from its start, so the order of loader, resolution,
 * progress and error lines is part of what is tested.
 */
#include "export/ExportVolume.h"
#include "series/LoadSeries.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// The last two numbers are the smallest and largest sample of the fixture's series: -5 opens the
// second slice and 100 closes the third. Changing the samples, or the number of slices, in SetUp
// means changing this text as well.
const char kLoaderLines[] = "resolution 4 3 3\n[0/3]done...-5.000000 100.000000\n";

// Teem's nrrd tool ("unu", packaged by Debian as "teem-unu"), or empty when it is not installed.
std::string FindUnu()
{
    for (const char* name : {"unu", "teem-unu"})
        if (OnPath(name))
            return name;
    return "";
}

// A 4 x 3 x 3 series with pitches (0.5, 0.5, 2.0): full resolution (4, 3, 12).
struct ConvertCommandTest : ::testing::Test {
    // Input and output have separate folders, so a test can show that nothing was written by
    // finding the output folder empty.
    TempFolder series;
    TempFolder out;

    void SetUp() override
    {
        // Each slice lists 4 x 3 = 12 samples. The slices lie 2.0 mm apart and the pixels 0.5 mm,
        // so even spacing needs 3 * 2.0 / 0.5 = 12 output slices, the z count that the tests
        // expect at full size.
        WriteSeries(series.path(), 4, 3,
                    {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                     {-5, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0},
                     {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100}},
                    "0.5\\0.5", 2.0);
    }

    // What the export core writes for the same series and choices, run in this process.
    std::string ExpectedFile(const ClipBox& box, const AxisCounts& counts, bool flip)
    {
        // The box holds first and last index per axis, both included: {1, 3, 0, 1, 1, 2} is what
        // --clip 1:3,0:1,1:2 asks for. The counts are output voxels, not source voxels.
        TVolume volume;
        // Stands before the load, so that the lines of both the load and the export fall within
        // its lifetime.
        StderrCapture quiet;
        // EXPECT rather than ASSERT, because a failed ASSERT returns without a value, which a
        // function returning a string cannot do.
        EXPECT_TRUE(LoadSeries(volume, series.path()).ok());
        // The expected file lands in the folder that the command writes to, so a test that wants
        // that folder empty must not call this first. Later calls reuse the name, which works
        // because the bytes are returned before the next call.
        const std::string path = out.file("expected.traw3D_ss");
        EXPECT_TRUE(ExportVolume(volume, box, counts, flip, path).ok());
        return FileText(path);
    }
};
}  // namespace

TEST_F(ConvertCommandTest, PrintsTheWindowsLinesAndWritesTheExport)
{
    const CliRun run = RunCli({"convert", series.path(), out.file("volume")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // The rate is source voxels per output voxel: 4 / 4, 3 / 3 and 3 / 12 = 0.25. Multiplied by
    // the source pitches it gives the output pitch, in z 2.0 * 0.25 = 0.5, so the voxels come out
    // as cubes.
    EXPECT_EQ(run.err, std::string(kLoaderLines) +
                           "4 3 12\n"
                           "resolution (4 3 12)\n"
                           "rate       (1.000000 1.000000 0.250000)\n"
                           "pitch      (0.500000 0.500000 0.500000)\n" +
                           ExportProgress(12));
    EXPECT_EQ(FileText(out.file("volume.traw3D_ss")), ExpectedFile({0, 3, 0, 2, 0, 2}, {4, 3, 12}, false));
    // The extension is added to the name given, so no file of the bare name may appear, and
    // without --nrrd there is no header file either.
    EXPECT_FALSE(PathExists(out.file("volume")));
    EXPECT_FALSE(PathExists(out.file("volume.traw3D_ss.nhdr")));
}

TEST_F(ConvertCommandTest, TakesClipSizeAndFlipLikeTheWindow)
{
    struct Case {
        std::vector<std::string> options;
        ClipBox box;
        AxisCounts counts;
        bool flip;
        // The full resolution belongs to the clipped box before --size is applied, so it stays 4 3
        // 12 with --size 2, while a box of 3 x 2 x 2 voxels gives 3 2 and 2 * 4 = 8.
        const char* fullResolutionLine;
    };
    const Case cases[] = {
        {{"--flip"}, {0, 3, 0, 2, 0, 2}, {4, 3, 12}, true, "4 3 12\n"},
        // Slider at 2 of 4: y = trunc(3 * 0.5), z = trunc(12 * 0.5).
        {{"--size", "2"}, {0, 3, 0, 2, 0, 2}, {2, 1, 6}, false, "4 3 12\n"},
        {{"--clip", "1:3,0:1,1:2", "--size", "3", "--flip"}, {1, 3, 0, 1, 1, 2}, {3, 2, 8}, true, "3 2 8\n"},
        {{"--clip", "2:2,1:1,0:0"}, {2, 2, 1, 1, 0, 0}, {1, 1, 4}, false, "1 1 4\n"},
        // GNU's joined form of a value is the same option.
        {{"--size=2"}, {0, 3, 0, 2, 0, 2}, {2, 1, 6}, false, "4 3 12\n"},
        {{"--clip=1:3,0:1,1:2", "--size=3", "--flip"}, {1, 3, 0, 1, 1, 2}, {3, 2, 8}, true, "3 2 8\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"convert", series.path(), out.file("v.traw3D_ss")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        // Only the start is compared, because the resolution, rate and pitch lines that follow
        // differ with the size chosen.
        EXPECT_EQ(run.err.substr(0, std::strlen(kLoaderLines) + std::strlen(c.fullResolutionLine)),
                  std::string(kLoaderLines) + c.fullResolutionLine);
        EXPECT_EQ(FileText(out.file("v.traw3D_ss")), ExpectedFile(c.box, c.counts, c.flip)) << c.options[0];
    }
}

TEST_F(ConvertCommandTest, TakesItsPathsAfterADoubleDash)
{
    // An option before the double dash still counts as one: --size=2 halves the counts to 2 1 6.
    const CliRun run = RunCli({"convert", "--size=2", "--", series.path(), out.file("v")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileText(out.file("v.traw3D_ss")), ExpectedFile({0, 3, 0, 2, 0, 2}, {2, 1, 6}, false));
    // After it, what looks like an option is a path.
    const CliRun extra = RunCli({"convert", series.path(), "--", out.file("w"), "--flip"});
    EXPECT_EQ(extra.status, 2);
    EXPECT_EQ(extra.err.substr(0, extra.err.find('\n')), "quarnel-cli: unexpected argument --flip");
    EXPECT_FALSE(PathExists(out.file("w.traw3D_ss")));
}

TEST_F(ConvertCommandTest, AppliesTheSaveDialogsExtensionRule)
{
    struct Case {
        const char* given;
        const char* written;
    };
    // The rule compares case and appends instead of replacing: b.raw keeps its own extension, and
    // the upper-case name gets the lower-case extension added.
    const Case cases[] = {
        {"a.traw3D_ss", "a.traw3D_ss"}, {"b.raw", "b.raw.traw3D_ss"}, {"c.TRAW3D_SS", "c.TRAW3D_SS.traw3D_ss"}};
    for (const Case& c : cases) {
        EXPECT_EQ(RunCli({"convert", series.path(), out.file(c.given)}).status, 0) << c.given;
        EXPECT_TRUE(PathExists(out.file(c.written))) << c.given;
    }
}

TEST_F(ConvertCommandTest, RefusesBadUsageBeforeWritingAnything)
{
    // The cases cover missing and surplus paths, an option without its value, ranges that are
    // incomplete, not numeric, outside the axis or reversed, sizes that are not whole numbers
    // within the slider's 0 to 4, one too large for 32 bits, and an unknown option. --size 0 is
    // wrong here only together with --nrrd; alone it writes a bare header.
    const std::vector<std::vector<std::string>> cases = {
        {"convert"},
        {"convert", series.path()},
        {"convert", series.path(), out.file("v"), "extra"},
        {"convert", series.path(), out.file("v"), "--clip"},
        {"convert", series.path(), out.file("v"), "--clip", "0:3,0:2"},
        {"convert", series.path(), out.file("v"), "--clip", "0:3,0:2,0:x"},
        {"convert", series.path(), out.file("v"), "--clip", "0:4,0:2,0:2"},   // x beyond its axis
        {"convert", series.path(), out.file("v"), "--clip", "0:3,-1:2,0:2"},  // y below 0
        {"convert", series.path(), out.file("v"), "--clip", "0:3,0:2,2:1"},   // z reversed
        {"convert", series.path(), out.file("v"), "--nrrd", "--size", "0"},  // NRRD has no empty axes
        {"convert", series.path(), out.file("v"), "--size", "5"},
        {"convert", series.path(), out.file("v"), "--size", "-1"},
        {"convert", series.path(), out.file("v"), "--size", "2.5"},
        {"convert", series.path(), out.file("v"), "--size", "99999999999"},
        {"convert", series.path(), out.file("v"), "--verbose"},
    };
    for (const auto& arguments : cases) {
        const CliRun run = RunCli(arguments);
        std::string joined;
        for (const std::string& argument : arguments)
            joined += argument + " ";
        EXPECT_EQ(run.status, 2) << joined;
        // Searched for anywhere in stderr, since some cases can be refused only once the series is
        // loaded, which puts the loader's lines first.
        EXPECT_NE(run.err.find("usage: quarnel-cli"), std::string::npos) << joined << run.err;
        EXPECT_FALSE(PathExists(out.file("v.traw3D_ss"))) << joined;
    }
}

// What the line asks and the series cannot give is told in the line's words, after the loader's
// lines and before any line of the export; the first rule met is the one told.
TEST_F(ConvertCommandTest, NamesTheOptionThatDoesNotFitTheSeries)
{
    struct Case {
        std::vector<std::string> options;
        std::string problem;
    };
    // Cases with two problems fix the order of the checks: the clipping box is told before the
    // size, and --nrrd with a NIfTI OUT before the empty axes. With the one-slice box, --size 9 is
    // still measured against 0:4, because its limit is the full x resolution of the box, here 4.
    const Case cases[] = {
        {{"v", "--size", "5"}, "--size 5 lies outside 0:4"},
        {{"v", "--clip", "0:3,0:2,0:0", "--size", "9"}, "--size 9 lies outside 0:4"},
        {{"v", "--clip", "0:4,0:2,0:2"}, "cannot export: clipping box X 0:4 is not an ordered range within 0:3"},
        {{"v", "--clip", "0:3,0:2,2:1", "--size", "9"},
         "cannot export: clipping box Z 2:1 is not an ordered range within 0:2"},
        {{"v.nii", "--nrrd"}, "--nrrd describes a traw3D_ss file, not a NIfTI OUT"},
        {{"v", "--nifti", "--nrrd", "--size", "0"}, "--nrrd describes a traw3D_ss file, not a NIfTI OUT"},
        {{"v", "--nrrd", "--size", "0", "--values", "rescaled"}, "--nrrd needs at least one output voxel on every axis"},
        {{"v.nii.gz", "--size", "0"}, "a NIfTI OUT needs at least one output voxel on every axis"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"convert", series.path(), out.file(c.options.front())};
        // The first entry is the OUT name, already placed as a path inside the output folder, so
        // only the entries after it are added as they stand.
        arguments.insert(arguments.end(), c.options.begin() + 1, c.options.end());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << c.problem;
        const std::string start = std::string(kLoaderLines) + "quarnel-cli: " + c.problem + "\nusage: quarnel-cli ";
        EXPECT_EQ(run.err.substr(0, start.size()), start);
        EXPECT_TRUE(std::filesystem::is_empty(out.path())) << c.problem;
    }

    // A box beyond the axes is the line's problem even where the pitch would refuse the series.
    TempFolder samePosition;
    // Both slices share one position, so the z pitch is 0 and a plain convert ends with status 1.
    // The axes have two voxels, indexes 0:1, so the box ending at x 2 must be told first, with
    // status 2.
    WriteSeries(samePosition.path(), 2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 0.0);
    const CliRun run = RunCli({"convert", samePosition.path(), out.file("v"), "--clip", "0:2,0:1,0:1"});
    EXPECT_EQ(run.status, 2);
    // The leading line break makes sure that the message starts a line of its own, whatever the
    // loader has printed above it.
    EXPECT_NE(run.err.find("\nquarnel-cli: cannot export: clipping box X 0:2 is not an ordered range within 0:1\n"),
              std::string::npos)
        << run.err;
}

TEST_F(ConvertCommandTest, SizeZeroWritesOnlyTheHeader)
{
    // Full resolution x is 4, so the slider's minimum is 4 / 5 = 0.
    const CliRun run = RunCli({"convert", series.path(), out.file("empty"), "--size", "0"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Dividing the source counts by zero output voxels gives inf for rate and pitch, and this is
    // not an error. No progress text follows, because there are no slices to write.
    EXPECT_EQ(run.err, std::string(kLoaderLines) +
                           "4 3 12\n"
                           "resolution (0 0 0)\n"
                           "rate       (inf inf inf)\n"
                           "pitch      (inf inf inf)\n");
    // The header alone is 36 bytes, the same figure that the NRRD header gives as its byte skip.
    EXPECT_EQ(FileText(out.file("empty.traw3D_ss")).size(), 36u);
}

TEST_F(ConvertCommandTest, FailsWithStatusOneWhenLoadingOrWritingFails)
{
    TempFolder empty;
    // A folder without a series is a failure of loading and not of usage, so the status is 1 and
    // no usage text follows.
    const CliRun noSeries = RunCli({"convert", empty.path(), out.file("v")});
    EXPECT_EQ(noSeries.status, 1);
    EXPECT_EQ(noSeries.err, "no file exist\n");

    TempFolder samePosition;
    WriteSeries(samePosition.path(), 2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 0.0);
    const CliRun noPitch = RunCli({"convert", samePosition.path(), out.file("v")});
    EXPECT_EQ(noPitch.status, 1);
    // The shared position is only a warning while loading; the export is what needs a z pitch and
    // refuses. The loader's lines therefore stand between the two messages, with 1 and 8 as the
    // smallest and largest sample.
    EXPECT_EQ(noPitch.err, "warning: 1.dcm and 2.dcm share one slice position: the slices are loaded in file-name order\n"
                           "resolution 2 2 2\n[0/2]done...1.000000 8.000000\n"
                           "cannot export: 1.dcm and 2.dcm lie 0 mm apart along their normal (Image Position "
                           "(Patient) (0020,0032)): no z pitch to export with\n");
    EXPECT_FALSE(PathExists(out.file("v.traw3D_ss")));

    // The parent folder does not exist. The file is opened only after the resolution, rate and
    // pitch lines, so these come before the error, and no progress text does.
    const std::string missing = out.file("missing/v.traw3D_ss");
    const CliRun unopened = RunCli({"convert", series.path(), missing});
    EXPECT_EQ(unopened.status, 1);
    EXPECT_EQ(unopened.err, std::string(kLoaderLines) +
                                "4 3 12\n"
                                "resolution (4 3 12)\n"
                                "rate       (1.000000 1.000000 0.250000)\n"
                                "pitch      (0.500000 0.500000 0.500000)\n"
                                "cannot open " + missing + " for writing: No such file or directory\n");

    // The extension rule would turn /dev/full into /dev/full.traw3D_ss: reach it by a link.
    const std::string link = out.file("full.traw3D_ss");
    // On Linux /dev/full can be opened, but writing to it fails with "No space left on device",
    // which gives a full disk without filling one. The link's name already has the extension, so
    // it is used unchanged.
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    const CliRun full = RunCli({"convert", series.path(), link});
    EXPECT_EQ(full.status, 1);
    // The 324 bytes wait in the stream's buffer: the close finds the device full.
    EXPECT_EQ(full.err, std::string(kLoaderLines) +
                            "4 3 12\n"
                            "resolution (4 3 12)\n"
                            "rate       (1.000000 1.000000 0.250000)\n"
                            "pitch      (0.500000 0.500000 0.500000)\n" +
                            ExportProgress(12) + "\ncannot write " + link + ": No space left on device\n");
    // A failed write to a small disk leaves no file behind, but here OUT is a link to a device:
    // both the link and the device must outlast the failure.
    EXPECT_TRUE(PathExists(link));
    EXPECT_TRUE(DevFullIntact());
}

// A compressed NIfTI file is not refused for its uncompressed size, which it never takes: on a
// disk of 1 MiB, 2 MiB of even samples compress to a few KB; 2 MiB of noise, which does not
// compress, fails in the write, leaving nothing.
TEST_F(ConvertCommandTest, ACompressedNiftiFileNeedsOnlyTheRoomItTakes)
{
    // Hides the fixture's series of the same name. At 512 x 512 x 4 samples of two bytes the
    // volume is 2 MiB, twice the size of the disk, and with equal pitches the export adds no
    // slices.
    TempFolder series;
    WriteSeries(series.path(), 512, 512, std::vector<std::vector<int16_t>>(4, std::vector<int16_t>(512 * 512, 7)),
                "1\\1", 1.0);
    const CliRun fits = RunCliOnSmallDisk(out.path(), 1 << 20, {"convert", series.path(), out.file("v.nii.gz")});
    // Mounting may not be permitted where the tests run. This has to come before the status check,
    // or such a machine would report a failure instead of a skipped test.
    if (fits.status == kNoSmallDisk)
        GTEST_SKIP() << "no file system of our own can be mounted here: " << fits.err;
    ASSERT_EQ(fits.status, 0) << fits.err;
    const size_t listed = fits.out.find("v.nii.gz ");
    ASSERT_NE(listed, std::string::npos) << fits.out;
    // The 9 steps over "v.nii.gz " to the number listed after the name. The limit of 100000 lies
    // far below the 1 MiB disk, so only a file that was really compressed passes.
    EXPECT_LT(std::stoul(fits.out.substr(listed + 9)), 100000u) << fits.out;

    TempFolder noise;
    std::vector<std::vector<int16_t>> values(4, std::vector<int16_t>(512 * 512));
    // A fixed seed gives the same noise on each run. The product wraps at 32 bits, and the upper
    // 16 are used because the low bits of such a generator repeat after short periods, which a
    // compressor could exploit.
    uint32_t state = 12345;
    for (std::vector<int16_t>& slice : values)
        for (int16_t& value : slice)
            value = static_cast<int16_t>((state = state * 1664525u + 1013904223u) >> 16);
    WriteSeries(noise.path(), 512, 512, values, "1\\1", 1.0);
    const CliRun full = RunCliOnSmallDisk(out.path(), 1 << 20, {"convert", noise.path(), out.file("v.nii.gz")});
    EXPECT_EQ(full.status, 1) << full.err;
    EXPECT_NE(full.err.find("\ncannot write " + out.file("v.nii.gz") + ": No space left on device"), std::string::npos)
        << full.err;
    // The listing must be empty, so neither a partial file from this run nor the file of the same
    // name from the run before may be there.
    EXPECT_EQ(full.out, "") << full.out;
}

TEST_F(ConvertCommandTest, RefusesAnExportLargerThanTheFreeSpace)
{
    // A z step of 1e7 mm at a pixel spacing of 0.01 mm: 64 x 64 x 2000000000 voxels, 16 TB.
    TempFolder far;
    // Two slices at 1e7 / 0.01 = 1e9 output slices per step make 2000000000. With 64 * 64 * 2
    // bytes per slice that is 15625000 MiB, and the 36 header bytes vanish in the rounding to one
    // decimal.
    WriteSeries(far.path(), 64, 64, {std::vector<int16_t>(64 * 64, 1), std::vector<int16_t>(64 * 64, 2)},
                "0.01\\0.01", 1e7);
    const CliRun run = RunCli({"convert", far.path(), out.file("far")});
    EXPECT_EQ(run.status, 1);
    const std::string start = "resolution 64 64 2\n[0/2]done...1.000000 2.000000\n"
                              "64 64 2000000000\n"
                              "cannot export: " + out.file("far.traw3D_ss") + " needs 15625000.0 MiB but its file system has only ";
    EXPECT_EQ(run.err.substr(0, start.size()), start);
    EXPECT_EQ(run.err.substr(run.err.size() - 10), " MiB free\n");
    // Two loader lines, the full resolution and the refusal make four. A fifth would mean that the
    // export had begun printing before the space was checked.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 4);
    EXPECT_FALSE(PathExists(out.file("far.traw3D_ss")));
}

TEST_F(ConvertCommandTest, WritesANrrdHeaderThatTeemReads)
{
    // A '%' or a leading "LIST" would be read as a pattern or a list: those names go in the
    // list form, which readers take literally.
    struct Case {
        const char* out;
        const char* dataFileLines;
    };
    // In the list form the 3 is the number of dimensions that each listed file holds, so the
    // single name below it supplies the whole volume.
    const Case cases[] = {
        {"scan", "data file: scan.traw3D_ss\n"},
        {"50%d scan", "data file: LIST 3\n50%d scan.traw3D_ss\n"},
        {"LIST", "data file: LIST 3\nLIST.traw3D_ss\n"},
    };
    const std::string unu = FindUnu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const std::string raw = out.file(std::string(c.out) + ".traw3D_ss");
        const CliRun run = RunCli({"convert", series.path(), out.file(c.out), "--nrrd", "--size", "2"});
        ASSERT_EQ(run.status, 0) << run.err;
        // The spacings are the extent divided by the count, in mm: 4 * 0.5 / 2 = 1, 3 * 0.5 / 1 =
        // 1.5 and 3 * 2.0 / 6 = 1. With y truncated to one voxel, the spacing is no longer even.
        EXPECT_EQ(FileText(raw + ".nhdr"), std::string("NRRD0004\n"
                                                       "type: short\n"
                                                       "dimension: 3\n"
                                                       "sizes: 2 1 6\n"
                                                       "spacings: 1 1.5 1\n"
                                                       "encoding: raw\n"
                                                       "endian: little\n"
                                                       "byte skip: 36\n") +
                                               c.dataFileLines);
        if (unu.empty())
            continue;
        // unu reads the header and the raw file beside it, and prints the samples as text.
        ChildProcess save({unu, "save", "-f", "nrrd", "-e", "ascii", "-i", raw + ".nhdr", "-o", "-"}, {});
        ASSERT_EQ(save.Wait(std::chrono::minutes(1)), 0) << save.err();
        const std::string text = save.out();
        EXPECT_NE(text.find("sizes: 2 1 6\n"), std::string::npos) << text;
        // A NRRD header ends at its first blank line, so the samples as text start two characters
        // further on.
        const size_t blank = text.find("\n\n");
        ASSERT_NE(blank, std::string::npos) << text;
        std::istringstream values(text.substr(blank + 2));
        const std::string bytes = FileText(raw);
        // Beyond the header there are 2 * 1 * 6 = 12 samples of two bytes. Checking this first
        // keeps the loop below from reading past the end at bytes[i + 1].
        ASSERT_EQ(bytes.size(), 36u + 2 * 12);
        for (size_t i = 36; i < bytes.size(); i += 2) {
            int value = 0;
            ASSERT_TRUE(values >> value) << text;
            // The low byte comes first. Going through unsigned char stops a byte above 127 from
            // being sign-extended over the other: -5 is stored as FB FF, which joins to 65531 and
            // becomes -5 again as int16_t.
            EXPECT_EQ(value, static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
    }
    // Skipping waits until the end so that the header text is checked even without unu; only the
    // comparison of samples is missing then.
    if (unu.empty())
        GTEST_SKIP() << "Teem's unu is not installed";
}

TEST_F(ConvertCommandTest, RefusesANrrdHeaderForANameWithALineBreak)
{
    for (const char* name : {"two\nlines", "carriage\rreturn"}) {
        const CliRun run = RunCli({"convert", series.path(), out.file(name), "--nrrd"});
        EXPECT_EQ(run.status, 1);
        // The refusal follows the full resolution line directly, before the export prints its own
        // resolution, so neither the raw file nor the header is begun.
        EXPECT_EQ(run.err, std::string(kLoaderLines) +
                               "4 3 12\n"
                               "cannot export: a NRRD header cannot name a data file with a line break in its name\n");
        EXPECT_TRUE(std::filesystem::is_empty(out.path())) << name;
    }
    // Without --nrrd the name is no header's concern.
    EXPECT_EQ(RunCli({"convert", series.path(), out.file("two\nlines")}).status, 0);
}

// A pitch that cannot be exported is said by the attribute and the files it comes from.
TEST_F(ConvertCommandTest, APitchThatCannotBeExportedNamesItsAttributeAndFiles)
{
    struct Case {
        const char* what;
        const char* spacing;
        double pitchZ;
        const char* refusal;
    };
    // Pixel Spacing gives the distance between rows first and between columns second, so a zero in
    // second place is told as the columns. In the last case the pixels are 5000 / 1e-6 = 5e9 times
    // as large as the slice step.
    const Case cases[] = {
        {"a Pixel Spacing of 0.2\\0", "0.2\\0", 1.0,
         "cannot export: the Pixel Spacing (0028,0030) of 1.dcm gives a pitch of 0 mm between its columns\n"},
        {"a Pixel Spacing of 0\\0.2", "0\\0.2", 1.0,
         "cannot export: the Pixel Spacing (0028,0030) of 1.dcm gives a pitch of 0 mm between its rows\n"},
        {"slices a micrometre apart in pixels of 5 m", "5000\\5000", 1e-6,
         "cannot export: 1.dcm and 2.dcm lie 1e-06 mm apart along their normal (Image Position (Patient) "
         "(0020,0032)): too close for a grid of even slices\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteSeries(folder.path(), 2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, c.spacing, c.pitchZ);
        const CliRun run = RunCli({"convert", folder.path(), out.file("v")});
        EXPECT_EQ(run.status, 1) << c.what;
        // Guards the subtraction in the next check: with a shorter text the unsigned difference
        // would wrap to a huge position, and substr would throw.
        ASSERT_GE(run.err.size(), std::string(c.refusal).size()) << c.what;
        EXPECT_EQ(run.err.substr(run.err.size() - std::string(c.refusal).size()), c.refusal) << c.what << run.err;
        EXPECT_FALSE(PathExists(out.file("v.traw3D_ss"))) << c.what;
    }
}
