/*
 * Writes small DICOM series into temporary folders and checks how they are grouped into a catalog
 * and which of them is loaded. Tests of grouping call DiscoverSeries and read the catalog's
 * entries; tests of loading go through LoadSeriesAt or LoadPath, where a choice is needed once a
 * path holds more than one series. Expected volumes come from loading the same slices in a plainer
 * way, not from stored data, so a layout passes when it makes no difference to the result. The
 * remaining tests cover paths with nothing to load, link loops, orientation names and a truncated
 * file.
 */
#include "discovery/DiscoverSeries.h"
#include "discovery/PathSeries.h"
#include "series/LoadSeries.h"
#include "tests/discovery/LoadedSeries.h"
#include "tests/support/DiscoveryFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
// Direction cosines of the row, then of the column, separated by DICOM's backslash. Their cross
// product is the slice normal: (0,1,0) x (0,0,-1) = (-1,0,0) lies along x, hence sagittal, and the
// coronal pair gives (0,1,0), along y.
const char kSagittal[] = "0\\1\\0\\0\\0\\-1";
const char kCoronal[] = "1\\0\\0\\0\\0\\-1";

// Slices count from 0 but names from 1, so Numbered("IM", 0) is IM1. The DICOMDIR records and the
// expected names below rely on this.
std::string Numbered(const std::string& prefix, int k, const std::string& suffix = "")
{
    return prefix + std::to_string(k + 1) + suffix;
}
}  // namespace

// Every kind of folder a user brings loads into the volume of its plain twin: the same files
// named 1.dcm, 2.dcm, ... directly in one folder.
TEST(DiscoverSeries, LoadsEveryLayoutAsItsPlainTwin)
{
    // UID, description, slice count, side in pixels and first pixel value; further fields, where
    // given, are orientation, echo and Series Number.
    const SeriesToWrite series{"1.2.3.4", "axial", 4, 4, 10};
    TempFolder twin;
    WriteDiscoverySeries(twin.path(), series, [](int k) { return Numbered("", k, ".dcm"); });
    const LoadedSeries plain = LoadSeriesAt(twin.path());

    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> write;
        std::string path;  // relative to the folder; empty: the folder
    };
    const Case cases[] = {
        {"names without an extension",
         [&](const std::string& f) { WriteDiscoverySeries(f, series, [](int k) { return Numbered("IM00000", k); }); }, ""},
        {"a tree of folders",
         [&](const std::string& f) {
             // Gives a/b/I1, a/b/I2, c/I3 and c/I4: one UID spread over two branches must still
             // come out as one series.
             WriteDiscoverySeries(f, series, [](int k) { return (k < 2 ? "a/b/" : "c/") + Numbered("I", k); });
         }, ""},
        {"a DICOMDIR and files it does not list",
         [&](const std::string& f) {
             WriteDiscoverySeries(f, series, [](int k) { return Numbered("IMAGES/IM", k); });
             // This second series must stay out of the result. The load below gives no choice, so
             // if X1 and X2 were counted it would end in SeveralSeries instead of the twin's
             // volume.
             WriteDiscoverySeries(f, SeriesToWrite{"9.9", "not listed", 2, 8}, [](int k) { return Numbered("X", k); });
             WriteDicomDir(f + "/DICOMDIR", {{"IMAGES", "IM1"}, {"IMAGES", "IM2"}, {"IMAGES", "IM3"}, {"IMAGES", "IM4"}});
         }, ""},
        {"the DICOMDIR itself",
         [&](const std::string& f) {
             WriteDiscoverySeries(f, series, [](int k) { return Numbered("IMAGES/IM", k); });
             WriteDicomDir(f + "/DICOMDIR", {{"IMAGES", "IM1"}, {"IMAGES", "IM2"}, {"IMAGES", "IM3"}, {"IMAGES", "IM4"}});
         },
         "DICOMDIR"},
        {"a broken DICOMDIR, scanned instead",
         [&](const std::string& f) {
             WriteDiscoverySeries(f, series, [](int k) { return Numbered("IMAGES/IM", k); });
             // Plain text cannot be parsed as a directory, so the four images can be found only by
             // walking the folder.
             std::ofstream(f + "/DICOMDIR") << "not a directory";
         }, ""},
        {"beside a localizer of another series",
         [&](const std::string& f) {
             WriteDiscoverySeries(f, series, [](int k) { return Numbered("", k, ".dcm"); });
             WriteDiscoverySeries(f, SeriesToWrite{"1.2.3.9", "scout", 3, 8, 0, kSagittal},
                                  [](int k) { return Numbered("scout", k, ".dcm"); });
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.write(folder.path());
        const std::string path = c.path.empty() ? folder.path() : folder.path() + "/" + c.path;
        // The case's name decides whether a UID is passed: only the localizer case holds two
        // series to choose between. Renaming it without the word "localizer" would load it with no
        // choice and fail.
        const bool several = std::string(c.name).find("localizer") != std::string::npos;
        ExpectSameSeries(LoadSeriesAt(path, several ? "1.2.3.4" : ""), plain);
    }
}

TEST(DiscoverSeries, SplitsSeriesSizesOrientationsAndEchoes)
{
    struct Case {
        const char* name;
        // Each entry must become one catalog series, in the order written here; orientations and
        // slices below are matched to it by position.
        std::vector<SeriesToWrite> written;  // each into files named <index>_<k>
        std::vector<std::string> orientations;
        std::vector<int32_t> slices;
    };
    const Case cases[] = {
        {"two series by UID", {{"1.1", "a", 3}, {"1.2", "b", 2}}, {"axial", "axial"}, {3, 2}},
        {"one UID, two sizes", {{"1.1", "a", 3, 4}, {"1.1", "a", 2, 8}}, {"axial", "axial"}, {3, 2}},
        {"a localizer: three planes in one series",
         {{"1.1", "loc", 2, 4, 0}, {"1.1", "loc", 2, 4, 0, kSagittal}, {"1.1", "loc", 2, 4, 0, kCoronal}},
         {"axial", "sagittal", "coronal"},
         {2, 2, 2}},
        {"two echoes at the same positions", {{"1.1", "e", 3, 4, 0, "1\\0\\0\\0\\1\\0", 1}, {"1.1", "e", 3, 4, 0, "1\\0\\0\\0\\1\\0", 2}},
         {"axial", "axial"}, {3, 3}},
        {"files without a UID go by folder", {{"", "x", 3}}, {"axial"}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // The index in the file name keeps groups apart in the one folder. Without it the second
        // group's slice 0 would overwrite the first's, even where both share a UID.
        for (size_t i = 0; i < c.written.size(); ++i)
            WriteDiscoverySeries(folder.path(), c.written[i],
                                 [i](int k) { return std::to_string(i) + "_" + std::to_string(k); });
        const SeriesCatalog catalog = DiscoverSeries(folder.path(), 2);
        // Stops the test on a wrong count, since the loop below indexes the expected lists by
        // catalog position.
        ASSERT_EQ(catalog.series.size(), c.written.size());
        for (size_t i = 0; i < catalog.series.size(); ++i) {
            const DiscoveredSeries& series = catalog.series[i];
            EXPECT_EQ(series.index, static_cast<int32_t>(i + 1));
            EXPECT_EQ(series.orientation, c.orientations[i]);
            EXPECT_EQ(series.sliceCount(), c.slices[i]);
            EXPECT_EQ(series.columns, c.written[i].size);
            EXPECT_EQ(series.description, c.written[i].description);
            EXPECT_EQ(series.names.front(), std::to_string(i) + "_0");
        }
    }
}

TEST(DiscoverSeries, SeveralSeriesAreListedAndChosenByIndexOrUid)
{
    TempFolder folder;
    // Written first but numbered 7, so the order of writing cannot pass for the order by Series
    // Number. Its values start at 100, which tells its slices from those of the other series,
    // starting at 0.
    WriteDiscoverySeries(folder.path(), {"1.2.840.9", "second", 3, 4, 100, "1\\0\\0\\0\\1\\0", 0, 7},
                         [](int k) { return Numbered("b", k, ".dcm"); });
    WriteDiscoverySeries(folder.path(), {"1.2.840.5", "first", 2, 8, 0, "1\\0\\0\\0\\1\\0", 0, 3},
                         [](int k) { return Numbered("a", k, ".dcm"); });

    TVolume volume;
    SeriesCatalog catalog;
    StderrCapture console;
    // With no choice and two series, nothing is loaded or printed: the volume keeps depth 0, and
    // the filled catalog is what the caller has to offer a choice from.
    const Status several = LoadPath(volume, folder.path(), "", LoadOptions(), catalog);
    EXPECT_EQ(several.code(), StatusCode::SeveralSeries);
    EXPECT_FALSE(several.printed());
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(volume.depth, 0);
    ASSERT_EQ(catalog.series.size(), 2u);  // by Series Number: 3 before 7
    EXPECT_EQ(catalog.series[0].description, "first");
    EXPECT_EQ(catalog.series[1].number, "7");

    // The index counts from 1 in catalog order, so "2" and the UID both name the series with
    // Series Number 7.
    for (const std::string& choice : {std::string("2"), std::string("1.2.840.9")}) {
        const LoadedSeries chosen = LoadSeriesAt(folder.path(), choice);
        ASSERT_TRUE(chosen.status.ok()) << chosen.status.message();
        EXPECT_EQ(chosen.depth, 3);
        EXPECT_EQ(chosen.FirstValues(), (std::vector<float>{100, 101, 102}));
    }
    // An index past the end gives the same status as no choice at all.
    EXPECT_EQ(LoadSeriesAt(folder.path(), "3").status.code(), StatusCode::SeveralSeries);
}

// A plain folder loads exactly as it always has, and a path with nothing to load fails as a
// folder without slice files always has.
TEST(DiscoverSeries, PlainFoldersAndEmptyPathsKeepTheirOutcomes)
{
    TempFolder folder;
    WriteDiscoverySeries(folder.path(), {"1.2", "plain", 3}, [](int k) { return Numbered("", k, ".dcm"); });
    TVolume volume;
    StderrCapture console;
    // Loads the folder directly, without discovery, to get the outcome that the path through
    // discovery must reproduce.
    ASSERT_TRUE(LoadSeries(volume, folder.path()).ok());
    // Filled by position, so the order must follow LoadedSeries' fields. The empty braces are the
    // pixel values, appended below slice by slice, and the last two entries are the patient
    // positions of the first and last voxels.
    LoadedSeries plain{Status::Ok(),  console.text(), volume.width,  volume.height, volume.depth,
                       volume.pitchX, volume.pitchY,  volume.pitchZ, {},
                       VoxelToPatient(volume, 0, 0, 0),
                       VoxelToPatient(volume, volume.width - 1, volume.height - 1, volume.depth - 1)};
    for (int32_t k = 0; k < volume.depth; ++k)
        plain.values.insert(plain.values.end(), volume.slices[k], volume.slices[k] + volume.width * volume.height);
    ExpectSameSeries(LoadSeriesAt(folder.path()), plain);

    TempFolder empty;
    std::ofstream(empty.file("notes.txt")) << "no DICOM here";
    for (const std::string& path : {empty.path(), empty.file("absent")}) {
        const LoadedSeries nothing = LoadSeriesAt(path);
        EXPECT_EQ(nothing.status.code(), StatusCode::NoInput);
        EXPECT_TRUE(nothing.status.printed());
        // Only the absent path gets a line naming it; both paths then end with the same message.
        const std::string listed = path == empty.path() ? "" : "error " + path + "\n";
        EXPECT_EQ(nothing.console, listed + "no file exist\n");
    }
}

TEST(DiscoverSeries, SkipsLinkLoopsAndHiddenEntries)
{
    TempFolder folder;
    WriteDiscoverySeries(folder.path(), {"1.2", "x", 3}, [](int k) { return Numbered("d/IM", k); });
    WriteDiscoverySeries(folder.path(), {"1.3", "hidden", 3}, [](int k) { return Numbered(".hidden/IM", k); });
    // The link points back to the root, so a walk that followed it blindly would go on through
    // d/loop/d/loop without end. The skip is reported once, while the hidden folder is passed over
    // silently.
    std::filesystem::create_directory_symlink(folder.path(), folder.file("d/loop"));
    StderrCapture console;
    const SeriesCatalog catalog = DiscoverSeries(folder.path());
    EXPECT_EQ(console.text(), "skipped " + folder.file("d/loop") + ": a folder reached again through a link\n");
    ASSERT_EQ(catalog.series.size(), 1u);
    EXPECT_EQ(catalog.series[0].names, (std::vector<std::string>{"d/IM1", "d/IM2", "d/IM3"}));
}

TEST(DiscoverSeries, NamesOrientations)
{
    struct Case {
        double orientation[6];
        const char* name;
    };
    // The normal of the tilted row is (0, 0.342, 0.940), still mostly along z, so it counts as
    // axial. At 45 degrees it is (0, 0.707, 0.707), where no axis leads, and all zeros give no
    // normal; both are oblique.
    const Case cases[] = {
        {{1, 0, 0, 0, 1, 0}, "axial"},
        {{0, 1, 0, 0, 0, -1}, "sagittal"},
        {{1, 0, 0, 0, 0, -1}, "coronal"},
        {{1, 0, 0, 0, 0.940, -0.342}, "axial"},   // tilted 20 degrees
        {{1, 0, 0, 0, 0.707, -0.707}, "oblique"},  // 45 degrees
        {{0, 0, 0, 0, 0, 0}, "oblique"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrientationName(c.orientation), c.name);
}

// A file cut short inside its pixel data still has its whole header: it stays a slice of its
// series, whose load then refuses it, rather than vanishing from the series.
TEST(DiscoverSeries, AFileCutShortInItsPixelsStaysInItsSeries)
{
    TempFolder folder;
    WriteDiscoverySeries(folder.path(), {"1.2.3.9", "cut", 4, 8, 10}, [](int k) { return Numbered("IM", k); });
    const std::string cut = folder.file("IM3");
    // An 8 by 8 slice holds 64 pixels, so taking 20 bytes off the end stays within the pixel data
    // and leaves the header whole.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 20);

    const SeriesCatalog catalog = DiscoverSeries(folder.path(), 2);
    ASSERT_EQ(catalog.series.size(), 1u);
    EXPECT_EQ(catalog.series[0].sliceCount(), 4);
    EXPECT_EQ(catalog.series[0].columns, 8);
    // Discovery counts all four slices, so the damage comes to light only here, as a refusal of
    // the series rather than a volume of three slices.
    const LoadedSeries loaded = LoadSeriesAt(folder.path());
    EXPECT_EQ(loaded.status.code(), StatusCode::Refused);
}
