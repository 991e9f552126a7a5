/*
 * Runs the command-line program as a child process and checks its render and phantom commands by
 * exit status, exact messages and the files they leave. For render, the test loads the same series
 * in-process, draws the expected picture with the library's own renderer, and compares it byte for
 * byte with the PNG decoded into the same layout. The render tests share a fixture that writes a
 * fresh series before each of them. The statuses follow one scheme: 0 for success, 2 with the
 * usage text for a refused command line, 1 for a failure while running. The phantom tests read the
 * written series back through the program's other commands, and through dcm2niix where it is
 * installed.
 */
#include "series/LoadSeries.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "view/PlaneView.h"
#include "view/RenderSlice.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The PNG as 4-byte pixels in the picture's byte order (blue, green, red, 0).
std::vector<uint8_t> ReadPngAsPicture(const std::string& path)
{
    // libpng's simplified API needs the struct zeroed and its version set before the first call. A
    // failure in either read step returns an empty vector, which cannot equal a full picture, so
    // the caller's comparison fails.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns one.
    EXPECT_EQ(image.width, 700u);
    EXPECT_EQ(image.height, 700u);
    // The format must be set before the buffer is sized, since PNG_IMAGE_SIZE works from it: 700 x
    // 700 pixels of 4 bytes are 1,960,000 bytes.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    // The fourth byte comes back from libpng as alpha, while the renderer's pictures hold 0 there,
    // so it is cleared before comparing.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0;
    return pixels;
}

// The reference picture: loads the folder anew and renders it in this process, so a difference
// from the PNG points at the command's option handling or its file writing.
std::vector<uint8_t> Expected(const std::string& folder, const ViewSettings& settings)
{
    TVolume volume;
    StderrCapture quiet;
    EXPECT_TRUE(LoadSeries(volume, folder).ok());
    // Starts from zeros, so a byte the renderer leaves alone compares as 0.
    std::vector<uint8_t> picture(kPictureBytes, 0);
    EXPECT_TRUE(RenderSlice(volume, settings, picture.data()));
    return picture;
}

// Five slices of 30 x 20 with known extremes. Value i of slice k is (37 i + 500 k) % 3000 - 1000:
// i = 0 in slice 0 gives -1000, and i = 527 in slice 3 gives 20999 % 3000 - 1000 = 1999. The load
// line and the default window in the tests below depend on these two numbers.
struct RenderCommand : ::testing::Test {
    TempFolder series;
    TempFolder out;
    void SetUp() override
    {
        std::vector<std::vector<int16_t>> slices;
        for (int k = 0; k < 5; ++k) {
            std::vector<int16_t> values;
            for (int i = 0; i < 30 * 20; ++i)
                values.push_back(static_cast<int16_t>((i * 37 + k * 500) % 3000 - 1000));
            slices.push_back(values);
        }
        WriteSeries(series.path(), 30, 20, slices);
    }
};
}  // namespace

TEST_F(RenderCommand, WritesThePictureTheViewWouldShow)
{
    ViewSettings middle;  // slice 5 / 2 = 2, window = value range, whole box
    // The view's position is the negated slice index: -2 is slice 2, and --slice 4 below matches
    // -4.
    middle.slicePosition = -2;
    middle.windowMin = -1000;
    middle.windowMax = 1999;
    middle.clip.xmax = 29;
    middle.clip.ymax = 19;
    middle.clip.zmax = 4;
    ViewSettings chosen = middle;
    chosen.slicePosition = -4;
    // A window whose first end lies above its second is accepted, and both sides get the ends in
    // the order given.
    chosen.windowMin = 100;
    chosen.windowMax = -50;
    chosen.clip.xmin = 3;
    chosen.clip.xmax = 20;
    chosen.clip.ymin = 0;
    chosen.clip.ymax = 10;
    chosen.clip.zmin = 1;
    chosen.clip.zmax = 4;

    struct Case {
        std::vector<std::string> arguments;
        ViewSettings settings;
    };
    const std::string png = out.file("view.png");
    const Case cases[] = {
        {{"render", series.path(), png}, middle},
        {{"render", series.path(), png, "--slice", "4", "--window", "100:-50", "--clip", "3:20,0:10,1:4"}, chosen},
        // Options may come anywhere on the line.
        {{"render", "--slice", "4", series.path(), "--window", "100:-50", png, "--clip", "3:20,0:10,1:4"}, chosen},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // The whole of stderr is compared, so a successful render may print nothing beyond the
        // load's own lines.
        EXPECT_EQ(run.err, "resolution 30 20 5\n[0/5]done...-1000.000000 1999.000000\n");
        EXPECT_EQ(ReadPngAsPicture(png), Expected(series.path(), c.settings));
    }
}

// --plane coronal and sagittal write the reformat the view shows, at the row or column --at
// names (the middle one by default), clipped and windowed as a slice.
TEST_F(RenderCommand, WritesEachPlanesPicture)
{
    TVolume volume;
    {
        // The block ends the capture before the cases run. One load serves every case, since only
        // the plane, window and box change.
        StderrCapture quiet;
        ASSERT_TRUE(LoadSeries(volume, series.path()).ok());
    }
    // Bounds are inclusive and come in pairs for x, y and z, so 0 to 29 covers all 30 columns.
    const ClipBox whole = {0, 29, 0, 19, 0, 4};
    const ClipBox clipped = {3, 20, 0, 10, 1, 4};
    struct Case {
        std::vector<std::string> options;
        ViewPlane plane;
        int32_t at;
        int windowMin, windowMax;
        ClipBox box;
    };
    // Without --at the index is half the count: 20 / 2 = row 10 for coronal, 30 / 2 = column 15
    // for sagittal. Column 29 is the last one allowed.
    const Case cases[] = {
        {{"--plane", "coronal"}, ViewPlane::Coronal, 10, -1000, 1999, whole},
        {{"--plane", "sagittal"}, ViewPlane::Sagittal, 15, -1000, 1999, whole},
        {{"--plane", "coronal", "--at", "3", "--window", "100:-50", "--clip", "3:20,0:10,1:4"},
         ViewPlane::Coronal, 3, 100, -50, clipped},
        {{"--plane", "sagittal", "--at", "29"}, ViewPlane::Sagittal, 29, -1000, 1999, whole},
        {{"--plane", "axial", "--slice", "1"}, ViewPlane::Axial, 1, -1000, 1999, whole},
    };
    const std::string png = out.file("plane.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        std::vector<std::string> arguments = {"render", series.path(), png};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun run = RunCli(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<uint8_t> expected(kPictureBytes, 0);
        ASSERT_TRUE(RenderPlane(volume, c.windowMin, c.windowMax, c.box, WholePlane(volume, c.plane, c.at),
                                expected.data()));
        EXPECT_EQ(ReadPngAsPicture(png), expected);
    }
    // An unknown plane, the row just past the last (19), and a negative column. The first element
    // spells out its type so that the braced list's element type can be deduced.
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"--plane", "oblique"}, {"--plane", "coronal", "--at", "20"},
          {"--plane", "sagittal", "--at", "-1"}}) {
        std::vector<std::string> arguments = {"render", series.path(), png};
        arguments.insert(arguments.end(), refused.begin(), refused.end());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << refused[1];
        EXPECT_NE(run.err.find("usage: quarnel-cli"), std::string::npos) << run.err;
    }
}

TEST_F(RenderCommand, RefusesBadOptionsAndReportsWriteFailures)
{
    struct Case {
        std::vector<std::string> options;
        int status;
    };
    // The limits come from the 30 x 20 x 5 series: slice 5 and column 30 are each one past the
    // end. The rest are a non-number, a missing half of a pair, a reversed or negative range, too
    // few or too many ranges, an option without its value and an unknown option.
    const Case cases[] = {
        {{"--slice", "5"}, 2},
        {{"--slice", "-1"}, 2},
        {{"--slice", "two"}, 2},
        {{"--window", "10"}, 2},
        {{"--window", "1:x"}, 2},
        {{"--clip", "0:30,0:19,0:4"}, 2},
        {{"--clip", "5:4,0:19,0:4"}, 2},
        {{"--clip", "-1:4,0:19,0:4"}, 2},
        {{"--clip", "0:4,0:19"}, 2},
        {{"--clip", "0:4,0:19,0:4,0:1"}, 2},
        {{"--slice"}, 2},
        {{"--zoom", "2"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"render", series.path(), out.file("view.png")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, c.status) << c.options[0];
        EXPECT_NE(run.err.find("usage: quarnel-cli"), std::string::npos) << run.err;
    }
    // A write failure is the program's own line, after the load's.
    const std::string loaded = "resolution 30 20 5\n[0/5]done...-1000.000000 1999.000000\n";
    // The parent folder does not exist, so opening fails, and only after the series has loaded.
    const CliRun unwritable = RunCli({"render", series.path(), out.file("absent/view.png")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err, loaded + "quarnel-cli: cannot open " + out.file("absent/view.png") +
                                  " for writing: No such file or directory\n");

    // Linux's /dev/full can be opened but fails writes for lack of space, which reaches the write
    // error rather than the open error.
    const CliRun full = RunCli({"render", series.path(), "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, loaded + "quarnel-cli: cannot write /dev/full: No space left on device\n");
    EXPECT_TRUE(DevFullIntact());

    // A picture that cannot be written whole leaves the old file as it was, and nothing else.
    const std::string old = out.file("old.png");
    std::ofstream(old) << "old";
    CliRun limited;
    {
        // The limit holds only inside this block, so the checks after it run without it; the run's
        // result is declared outside to outlive it.
        const FileSizeLimit limit(200);
        ASSERT_TRUE(limit.applied());
        limited = RunCli({"render", series.path(), old});
    }
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(FileText(old), "old");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
        names.push_back(entry.path().filename().string());
    // The folder is new for this test, so the listing also shows that none of the refused or
    // failed runs above left a view.png or a partial file behind.
    EXPECT_EQ(names, std::vector<std::string>{"old.png"});
}

TEST(PhantomCommand, WritesASeriesTheLoaderReads)
{
    TempFolder folder;
    const std::string demo = folder.file("demo");
    // Options are given on both sides of the folder, so their place on the line must not matter.
    const CliRun written = RunCli({"phantom", "--n", "6", demo, "--size", "40"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "wrote 6 slices of 40 x 40 to " + demo + "\n");

    const CliRun info = RunCli({"info", demo});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out, "{\"width\":40,\"height\":40,\"depth\":6,\"pitch\":[0.8,0.8,1.5],\"min\":-1000,\"max\":1000,"
                        "\"modality\":\"CT\",\"description\":\"\",\"rescaleSlope\":null,\"rescaleIntercept\":null,"
                        "\"orientation\":[1,0,0,0,1,0],\"position\":[0,0,0]}\n");

    // No folder, a single slice, a size that is not a number, an unknown option, and a second
    // folder.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"phantom"}, {"phantom", demo, "--n", "1"}, {"phantom", demo, "--size", "big"}, {"phantom", demo, "--x", "1"},
             {"phantom", demo, "extra"}})
        EXPECT_EQ(RunCli(bad).status, 2);

    // A folder that cannot be made is the program's own line.
    const std::string file = folder.file("file");
    // A regular file stands where a parent folder is needed, so creating the folder fails with
    // "Not a directory".
    std::ofstream(file) << "not a folder";
    const CliRun blocked = RunCli({"phantom", file + "/demo"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.out, "");
    EXPECT_EQ(blocked.err, "quarnel-cli: cannot create " + file + "/demo: Not a directory\n");
}

// One series, in order, that dcm2niix takes as one volume of every slice: its only warning is
// that it does not know the manufacturer's quirks.
TEST(PhantomCommand, WritesOneSeriesThatDcm2niixConvertsWithoutAWarning)
{
    TempFolder folder;
    const std::string demo = folder.file("demo");
    ASSERT_EQ(RunCli({"phantom", demo, "--n", "7", "--size", "24"}).status, 0);
    const CliRun listed = RunCli({"series", demo, "--json"});
    // The JSON listing has one line per series, so a single newline means the slices were not
    // split.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
    EXPECT_NE(listed.out.find("\"slices\":7"), std::string::npos) << listed.out;

    // The skip comes after the listing checks, so those count even without dcm2niix.
    if (!OnPath("dcm2niix"))
        GTEST_SKIP() << "dcm2niix is not installed";
    const std::string out = folder.file("out");
    std::filesystem::create_directory(out);
    const std::optional<std::string> printed =
        RunToEnd({"dcm2niix", "-z", "n", "-o", out, "-f", "p", demo}, {}, std::chrono::minutes(1));
    ASSERT_TRUE(printed.has_value());
    std::istringstream lines(*printed);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Warning") != std::string::npos) {
            EXPECT_EQ(line, "Warning: Unable to determine manufacturer (0008,0070), so conversion is not tuned for vendor.");
        }
    }
    EXPECT_NE(printed->find("Convert 7 DICOM as " + out + "/p (24x24x7x1)"), std::string::npos) << *printed;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing. A series
    // split into several volumes would add more files.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"p.json", "p.nii"}));
    // Uncompressed NIfTI-1: 352 bytes before the voxels, then 2 bytes for each of 24 x 24 x 7 =
    // 4032 voxels, 8416 in all.
    EXPECT_EQ(std::filesystem::file_size(out + "/p.nii"), 352u + 2u * 24 * 24 * 7);
}
