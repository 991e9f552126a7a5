/*
 * Builds small DICOM series in temporary folders, runs the command-line program on them with
 * RunCli, and compares its exit status, output and error text with exact expectations. The tests
 * follow a series from being listed, through being picked by index or UID, to being split into
 * volumes or left out by image type. They share no state: each writes its own files before the
 * first run, and several use the same two-series tree, whose index, sizes and image types the
 * expected texts repeat. Changing that tree therefore means changing the expected tables too.
 */
#include "tests/cli/StrictJson.h"
#include "tests/support/CliProcess.h"
#include "tests/support/DiscoveryFixture.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
// A CD-like tree: a scout of 2 sagittal slices and an axial series of 3, named without extension.
void WriteTwoSeriesTree(const std::string& folder)
{
    // The quotes in the description are there to test escaping in JSON. This series gets no image
    // type, which the table must show as "-".
    WriteDiscoverySeries(folder, {"1.2.826.0.1.7", "axial \"thin\"", 3, 4, 20, "1\\0\\0\\0\\1\\0", 0, 2},
                         [](int k) { return "DICOM/S2/IM" + std::to_string(k); });
    // Rows run along +y and columns along -z, so the normal lies along x and the listing must say
    // sagittal. The scout is written second yet expected first, so the listing cannot simply
    // follow the order of writing.
    SeriesToWrite scout{"1.2.826.0.1.3", "scout", 2, 8, 0, "0\\1\\0\\0\\0\\-1", 0, 1};
    scout.imageType = "ORIGINAL\\PRIMARY\\LOCALIZER";
    WriteDiscoverySeries(folder, scout, [](int k) { return "DICOM/S1/IM" + std::to_string(k); });
}
}  // namespace

TEST(SeriesCommand, ListsTheSeriesForPeopleAndForScripts)
{
    TempFolder tree;
    WriteTwoSeriesTree(tree.path());
    const CliRun table = RunCli({"series", tree.path()});
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.err, "");
    // The whole table is compared, so column widths count: each column is padded to its widest
    // cell, here the three-part image type, and the last one is left unpadded.
    EXPECT_EQ(table.out, "  #  series  modality  orientation  size   slices  volumes  image type                  description\n"
                         "  1  1       CT        sagittal     8 x 8  2       1        ORIGINAL\\PRIMARY\\LOCALIZER  scout\n"
                         "  2  2       CT        axial        4 x 4  3       1        -                           axial "
                         "\"thin\"\n");

    const CliRun json = RunCli({"series", "--json", tree.path()});
    EXPECT_EQ(json.status, 0);
    std::istringstream lines(json.out);
    std::string line;
    int count = 0;
    // The JSON listing is one complete object per line, not an array, so each line must parse by
    // itself and the number of lines is the number of series.
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(IsStrictJson(line)) << line;
    }
    EXPECT_EQ(count, 2);
    // The index is a JSON number but the series number a string. The quotes in the description
    // must come out escaped.
    EXPECT_NE(json.out.find("{\"index\":2,\"uid\":\"1.2.826.0.1.7\",\"number\":\"2\",\"description\":\"axial \\\"thin\\\"\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(",\"slices\":3,\"volumes\":1,\"path\":"), std::string::npos) << json.out;
    // Each backslash between the image type's values is doubled in JSON, and doubled again in this
    // C++ literal.
    EXPECT_NE(json.out.find(",\"modality\":\"CT\",\"image_type\":\"ORIGINAL\\\\PRIMARY\\\\LOCALIZER\",\"orientation\":"),
              std::string::npos)
        << json.out;

    TempFolder empty;
    // A folder without series gives status 1, unlike the status 2 expected below when the user has
    // to choose or has chosen wrongly.
    const CliRun none = RunCli({"series", empty.path()});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "quarnel-cli: no series found in " + empty.path() + "\n");
}

// With several series a command must be told which, and writes nothing until it is.
TEST(SeriesCommand, CommandsOnSeveralSeriesAskForOneAndTakeItByIndexOrUid)
{
    TempFolder tree;
    WriteTwoSeriesTree(tree.path());
    TempFolder out;
    for (const char* command : {"info", "render", "convert"}) {
        std::vector<std::string> arguments = {command, tree.path()};
        // Only render and convert take an output path; info prints its result.
        if (std::string(command) != "info")
            arguments.push_back(out.file("x.png"));
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_EQ(run.out, "") << command;
        // rfind with position 0 matches only at the start of the text, so this checks a prefix:
        // the message and the heading, but not the rows after them.
        EXPECT_EQ(run.err.rfind("quarnel-cli: 2 series found in " + tree.path() +
                                    "; pick one with --series N or --series UID:\n"
                                    "  #  series  modality  orientation  size   slices  volumes  image type  "
                                    "                description\n",
                                0),
                  0u)
            << run.err;
        EXPECT_FALSE(PathExists(out.file("x.png"))) << command;
    }

    // The axial series alone, in a plain folder, is what --series takes.
    TempFolder twin;
    WriteDiscoverySeries(twin.path(), {"1.2.826.0.1.7", "axial \"thin\"", 3, 4, 20, "1\\0\\0\\0\\1\\0", 0, 2},
                         [](int k) { return std::to_string(k + 1) + ".dcm"; });
    // This conversion is the reference for the loop below, so the test stops here if it fails.
    // Picking the series out of the tree must give the same messages and the same bytes.
    const CliRun plain = RunCli({"convert", twin.path(), out.file("plain"), "--nrrd"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The same series is named once by its index in the listing and once by its UID.
    for (const std::string& choice : {std::string("2"), std::string("1.2.826.0.1.7")}) {
        const CliRun chosen = RunCli({"convert", tree.path(), out.file("chosen"), "--series", choice});
        ASSERT_EQ(chosen.status, 0) << chosen.err;
        EXPECT_EQ(chosen.err, plain.err);
        EXPECT_EQ(FileBytes(out.file("chosen.traw3D_ss")), FileBytes(out.file("plain.traw3D_ss")));
        // The streamed conversion must produce the same bytes as the ordinary one.
        const CliRun stream = RunCli({"convert", tree.path(), out.file("stream"), "--stream", "--series", choice});
        ASSERT_EQ(stream.status, 0) << stream.err;
        EXPECT_EQ(FileBytes(out.file("stream.traw3D_ss")), FileBytes(out.file("plain.traw3D_ss")));
    }
    // The tree holds series 1 and 2, so 3 is the first index past the end.
    const CliRun absent = RunCli({"info", tree.path(), "--series", "3"});
    EXPECT_EQ(absent.status, 2);
    EXPECT_EQ(absent.err.rfind("quarnel-cli: no series 3 among the 2 found in " + tree.path(), 0), 0u) << absent.err;
}

// Echoes and acquisitions at the same positions are told apart however the numbers are stored:
// as integers, or as bare bytes (VR UN) by a writer that did not know the tags.
// Echoes at the same positions are series of their own; acquisitions there are the volumes of
// one run (a 4-D series), whatever the VR their numbers are stored as.
TEST(SeriesCommand, EchoesSplitAndAcquisitionsAreVolumesWhateverTheirVr)
{
    struct Case {
        const char* name;
        bool echoes;  // else acquisitions
        bool untyped;
    };
    const Case cases[] = {
        {"echoes as IS", true, false},
        {"echoes as UN", true, true},
        {"acquisitions as IS", false, false},
        {"acquisitions as UN", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        for (int run = 1; run <= 2; ++run) {
            // Both runs share UID, size and slice count and differ in pixel value, 10 or 20, and
            // in the echo or acquisition number set next. No series number is given, hence the
            // blank column in the tables below.
            SeriesToWrite series{"1.2.826.0.1.9", "multi", 4, 4, 10 * run};
            (c.echoes ? series.echo : series.acquisition) = run;
            series.numbersUntyped = c.untyped;
            // The run number in the file name keeps the second run from overwriting the first:
            // 1_0.dcm to 1_3.dcm, then 2_0.dcm to 2_3.dcm.
            WriteDiscoverySeries(folder.path(), series,
                                 [run](int k) { return std::to_string(run) + "_" + std::to_string(k) + ".dcm"; });
        }
        const CliRun listed = RunCli({"series", folder.path()});
        EXPECT_EQ(listed.status, 0) << listed.err;
        const CliRun info = RunCli({"info", folder.path()});
        // Status 2 is expected in both cases, but for different reasons: echoes leave two series
        // to choose from, acquisitions two volumes of one series.
        EXPECT_EQ(info.status, 2);
        EXPECT_EQ(info.out, "");
        if (c.echoes) {
            EXPECT_EQ(listed.out, "  #  series  modality  orientation  size   slices  volumes  image type  description\n"
                                  "  1          CT        axial        4 x 4  4       1        -           multi\n"
                                  "  2          CT        axial        4 x 4  4       1        -           multi\n");
            EXPECT_EQ(info.err.rfind("quarnel-cli: 2 series found in " + folder.path(), 0), 0u) << info.err;
            // The volume checks below need a folder that holds a single series.
            continue;
        }
        // The eight files make one series of 4 slices and 2 volumes, not one of 8 slices.
        EXPECT_EQ(listed.out, "  #  series  modality  orientation  size   slices  volumes  image type  description\n"
                              "  1          CT        axial        4 x 4  4       2        -           multi\n");
        EXPECT_EQ(info.err.rfind("quarnel-cli: series 1 holds 2 volumes; pick one with --volume K", 0), 0u)
            << info.err;
        // Volumes count from 1. A minimum of 20 shows that the second run was read, since the
        // first holds 10, and a depth of 4 that the runs were not stacked.
        const CliRun second = RunCli({"info", folder.path(), "--volume", "2"});
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_NE(second.out.find("\"depth\":4,"), std::string::npos) << second.out;
        EXPECT_NE(second.out.find("\"min\":20,"), std::string::npos) << second.out;
        const CliRun beyond = RunCli({"info", folder.path(), "--volume", "3"});
        EXPECT_EQ(beyond.status, 2);
        EXPECT_EQ(beyond.err.rfind("quarnel-cli: no volume 3 among the 2 of series 1; pick one with --volume K", 0),
                  0u)
            << beyond.err;
    }
}

// Localizers (LOCALIZER among Image Type's values) and derived series (DERIVED first) are left
// out on asking; the others keep their numbers.
TEST(SeriesCommand, SkipLeavesOutLocalizersAndDerivedSeriesByImageType)
{
    TempFolder tree;
    WriteTwoSeriesTree(tree.path());
    SeriesToWrite derived{"1.2.826.0.1.11", "mpr", 2, 4, 50, "1\\0\\0\\0\\1\\0", 0, 3};
    derived.imageType = "DERIVED\\SECONDARY\\MPR";
    WriteDiscoverySeries(tree.path(), derived, [](int k) { return "DICOM/S3/IM" + std::to_string(k); });
    struct Case {
        // Empty means that --skip is not passed at all; an explicit empty value is refused, as the
        // last loop checks.
        std::string skip;
        std::vector<std::string> descriptions;  // of the series listed, in order
    };
    const Case cases[] = {
        {"", {"scout", "axial \"thin\"", "mpr"}},
        {"localizer", {"axial \"thin\"", "mpr"}},
        {"derived", {"scout", "axial \"thin\""}},
        {"localizer,derived", {"axial \"thin\""}},
        {"derived,localizer", {"axial \"thin\""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"series", tree.path(), "--json"};
        if (!c.skip.empty())
            arguments.insert(arguments.end(), {"--skip", c.skip});
        const CliRun run = RunCli(arguments);
        ASSERT_EQ(run.status, 0) << c.skip << run.err;
        std::istringstream lines(run.out);
        std::string line;
        std::vector<std::string> listed;
        while (std::getline(lines, line)) {
            // 15 is the length of the key with its colon and opening quote, so the text taken
            // starts at the description and ends before the quote that precedes the modality key.
            const size_t at = line.find("\"description\":\"") + 15;
            listed.push_back(line.substr(at, line.find("\",\"modality\"") - at));
        }
        // Undoes the JSON escaping of quotes by dropping every backslash, so that axial \"thin\"
        // becomes axial "thin". This works because none of the descriptions written here contains
        // a backslash of its own.
        for (std::string& description : listed)
            for (size_t slash = description.find('\\'); slash != std::string::npos; slash = description.find('\\'))
                description.erase(slash, 1);
        EXPECT_EQ(listed, c.descriptions) << c.skip;
    }
    // The axial series keeps its number 2.
    const CliRun table = RunCli({"series", tree.path(), "--skip", "localizer,derived"});
    // Skips the heading line and reads the index column of the first row, which must still be 2
    // although it is now the only row.
    EXPECT_EQ(table.out.substr(table.out.find('\n') + 1, 4), "  2 ") << table.out;

    // An unknown word, a trailing comma, an empty value and a valid word beside an unknown one:
    // each must be refused as a whole, with the value repeated in the message.
    for (const char* wrong : {"localizers", "localizer,", "", "derived,scout"}) {
        const CliRun refused = RunCli({"series", tree.path(), "--skip", wrong});
        EXPECT_EQ(refused.status, 2) << wrong;
        EXPECT_EQ(refused.err.rfind(std::string("quarnel-cli: --skip takes localizer, derived or both "
                                                "(localizer,derived), not ") +
                                        wrong + "\n",
                                    0),
                  0u)
            << refused.err;
    }
}
