#include "discovery/DiscoverSeries.h"
#include "tests/discovery/LoadedSeries.h"
#include "tests/support/DiscoveryFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {
std::string Numbered(const std::string& prefix, int k, const std::string& suffix = "")
{
    return prefix + std::to_string(k + 1) + suffix;
}
}  // namespace

// The same image reached twice (named twice by a DICOMDIR, copied, linked) is read once, with
// a line, and the series loads as its plain twin; unnoticed, it doubled a slice, or made the
// positions repeat and split the series into one series per slice.
TEST(RepeatedImages, AreReadOnceAndTheSeriesLoadsAsItsPlainTwin)
{
    const SeriesToWrite series{"1.2.3.4", "axial", 3, 4, 10};
    TempFolder twin;
    WriteDiscoverySeries(twin.path(), series, [](int k) { return Numbered("", k, ".dcm"); });
    const LoadedSeries plain = LoadSeriesAt(twin.path());

    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> write;
        std::string path;     // relative to the folder; empty: the folder
        std::string skipped;  // the line, FOLDER standing for the folder
    };
    const auto images = [&](const std::string& f) {
        WriteDiscoverySeries(f, series, [](int k) { return Numbered("IMG/IM", k); });
    };
    const Case cases[] = {
        {"a DICOMDIR naming each file twice, through '.' and the same record again",
         [&](const std::string& f) {
             images(f);
             WriteDicomDir(f + "/DICOMDIR", {{"IMG", "IM1"},
                                             {".", "IMG", "IM2"},
                                             {"IMG", ".", "IM3"},
                                             {"IMG", "IM1"},
                                             {"IMG", "IM2"},
                                             {"IMG", "IM3"}});
         },
         "", "skipped 3 records of FOLDER/DICOMDIR: files it names before\n"},
        {"the DICOMDIR itself, naming a file three times",
         [&](const std::string& f) {
             images(f);
             WriteDicomDir(f + "/DICOMDIR",
                           {{"IMG", "IM1"}, {"IMG", "IM1"}, {"IMG", "IM2"}, {"IMG", "IM3"}, {".", "IMG", "IM1"}});
         },
         "DICOMDIR", "skipped 2 records of FOLDER/DICOMDIR: files it names before\n"},
        {"a copy of a slice in a flat folder",
         [&](const std::string& f) {
             WriteDiscoverySeries(f, series, [](int k) { return Numbered("", k, ".dcm"); });
             fs::copy_file(f + "/2.dcm", f + "/2copy.dcm");
         },
         "", "skipped FOLDER/2copy.dcm: the same image as 2.dcm\n"},
        {"a link to a slice in another folder",
         [&](const std::string& f) {
             images(f);
             fs::create_directories(f + "/again");
             fs::create_symlink(f + "/IMG/IM3", f + "/again/IM3");
         },
         "", "skipped FOLDER/again/IM3: the same image as IMG/IM3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.write(folder.path());
        LoadedSeries expected = plain;
        expected.console = c.skipped.substr(0, c.skipped.find("FOLDER")) + folder.path() +
                           c.skipped.substr(c.skipped.find("FOLDER") + 6) + plain.console;
        const std::string path = c.path.empty() ? folder.path() : folder.path() + "/" + c.path;
        ExpectSameSeries(LoadSeriesAt(path), expected);
        StderrCapture console;
        const SeriesCatalog catalog = DiscoverSeries(path, 2);
        ASSERT_EQ(catalog.series.size(), 1u);
        EXPECT_EQ(catalog.series.front().sliceCount(), 3);
    }
}
