// convert-all over a tree of series against convert --series on each: the same bytes; its
// record, resume after a kill, changed sources, shares and failures; the GNU parallel recipe.
#include "archive/ManifestFile.h"
#include "tests/cli/ArchiveTree.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/DiscoveryFixture.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {
// Every line of a manifest that parses, in order.
std::vector<ManifestEntry> ManifestLines(const std::string& path)
{
    std::vector<ManifestEntry> entries;
    std::ifstream file(path);
    std::string line;
    ManifestEntry entry;
    while (std::getline(file, line)) {
        // A line that does not parse is passed over, so a record cut short by a kill does not stop
        // the reading. Tests that need every record compare the number of entries.
        if (ParseManifestLine(line, entry))
            entries.push_back(entry);
    }
    return entries;
}

// Gives the last line that is not empty, without its line end. For "a\nb\n" the last other
// character is at 2 and the line end before it at 1, so one character from 2 is taken: "b". For an
// empty text the search gives npos, the length npos + 1 wraps to 0, and the result is empty.
std::string LastLine(const std::string& text)
{
    const size_t end = text.find_last_not_of('\n');
    const size_t start = text.find_last_of('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The files of folder but its manifests and logs, by name, with their bytes.
std::map<std::string, std::vector<unsigned char>> Outputs(const std::string& folder)
{
    // Ordered by name, so two folders compare equal whatever order the directory is listed in.
    std::map<std::string, std::vector<unsigned char>> outputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The manifests of shares begin with "manifest" too and are left out with the plain one. A
        // leftover temporary is not left out, even that of a log, since its name ends in a random
        // suffix; comparing two maps therefore also finds temporaries that were not removed.
        if (name.rfind("manifest", 0) != 0 && entry.path().extension() != ".log")
            outputs[name] = FileBytes(entry.path().string());
    }
    return outputs;
}

CliRun ConvertAll(const std::string& tree, const std::string& out, std::vector<std::string> options = {})
{
    // The caller's options follow both paths, and the manifest records them in the order given.
    std::vector<std::string> arguments = {"convert-all", tree, out};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunCli(arguments);
}

// What convert --series gives for each series a convert-all run recorded, into folder.
void ConvertEachAlone(const std::string& tree, const std::vector<ManifestEntry>& entries, const std::string& folder,
                      const std::vector<std::string>& options, std::map<std::string, std::string>* lines = nullptr)
{
    // Each series is picked by the index its record holds and written under the name convert-all
    // gave it, so the two folders can be compared file by file.
    for (const ManifestEntry& entry : entries) {
        std::vector<std::string> arguments = {"convert", tree, folder + "/" + entry.name, "--series",
                                              std::to_string(entry.index)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CliRun run = RunCli(arguments);
        // A failure ends this helper at that series but not the calling test; the comparison after
        // it then fails as well.
        ASSERT_EQ(run.status, 0) << entry.name << "\n" << run.err;
        if (lines != nullptr)
            (*lines)[entry.name] = run.err;
    }
}

// Each test gets its own source tree and output folder, so it may change the tree freely. The tree
// holds the four kinds of series and three extra plain ones: seven in all, the number that the
// counts in these tests rest on.
class ConvertAllTest : public ::testing::Test {
protected:
    void SetUp() override { WriteArchiveTree(tree_.path(), 3); }

    TempFolder tree_;
    TempFolder out_;
};
}  // namespace

TEST_F(ConvertAllTest, EachSeriesGetsTheBytesAndLinesOfItsConvertSeries)
{
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> extensions;  // of each series' outputs
    };
    const Case cases[] = {
        {{"--flip", "--nrrd", "--order", "position"}, {".traw3D_ss", ".traw3D_ss.nhdr"}},
        {{"--size", "4"}, {".traw3D_ss"}},
        {{"--nifti", "--values", "rescaled"}, {".nii", ".json"}},
        {{"--nifti", "--no-sidecar"}, {".nii"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.front());
        // A new folder for every case: files of an earlier case, such as .nhdr headers, would
        // otherwise be among the outputs compared below.
        TempFolder out;
        const CliRun run = ConvertAll(tree_.path(), out.path(), c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(LastLine(run.err), "7 converted, 0 skipped, 0 failed");
        const std::vector<ManifestEntry> entries = ManifestLines(out.file("manifest.jsonl"));
        ASSERT_EQ(entries.size(), 7u);
        std::set<std::string> names;
        for (const ManifestEntry& entry : entries) {
            EXPECT_TRUE(entry.done) << entry.name << ": " << entry.message;
            std::string options;
            // Rebuilds the recorded text: the options joined by single spaces, for example "--size
            // 4".
            for (const std::string& option : c.options)
                options += (options.empty() ? "" : " ") + option;
            EXPECT_EQ(entry.options, options);
            std::vector<std::string> outputs;
            for (const std::string& extension : c.extensions)
                outputs.push_back(entry.name + extension);
            // The record lists the outputs in a fixed order, the image before its header or
            // sidecar.
            EXPECT_EQ(entry.outputs, outputs);
            names.insert(entry.name);
        }
        // A default name is the study date, the series number and the description, with
        // underscores for spaces. The extra series have numbers from 11 on and so do not clash
        // with 1 to 4.
        EXPECT_EQ(names,
                  (std::set<std::string>{"20260105_1_plain_series", "20260105_2_jpeg_series",
                                         "20260105_3_uids_series", "20260105_4_frames_series",
                                         "20260105_11_extra-1_series", "20260105_12_extra-2_series",
                                         "20260105_13_extra-3_series"}));

        TempFolder alone;
        std::map<std::string, std::string> lines;
        // Besides the files, the error output of each single convert is kept, to be compared with
        // the log convert-all wrote for that series.
        ConvertEachAlone(tree_.path(), entries, alone.path(), c.options, &lines);
        EXPECT_EQ(Outputs(out.path()), Outputs(alone.path()));
        // A log ends in a line end even where the convert's last text, its progress, has none.
        for (const auto& [name, err] : lines)
            EXPECT_EQ(FileText(out.file(name + ".log")), err + "\n") << name;
    }
}

TEST_F(ConvertAllTest, KilledAtARandomMomentAndRunAgainItFinishesWithoutConvertingADoneSeriesTwice)
{
    // The uninterrupted run serves twice: its duration bounds the moment of the kill, and its
    // files are what the resumed runs must arrive at.
    TempFolder whole;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(ConvertAll(tree_.path(), whole.path(), {"--jobs", "2"}).status, 0);
    const auto duration = std::chrono::steady_clock::now() - start;
    const auto reference = Outputs(whole.path());

    // Seeded anew in every run of the test, so the moments differ each time; the trace in the loop
    // tells which one failed.
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 3; ++attempt) {
        TempFolder out;
        // A fraction from 0 up to 1 of the measured duration: with 800 ms and a draw of 0.25 the
        // kill comes after 200 ms. Near 0 there may be no manifest yet, near 1 the run may already
        // be finished, and the checks below hold for both.
        const auto moment = std::chrono::duration_cast<std::chrono::milliseconds>(
            duration * std::uniform_real_distribution<double>(0.0, 1.0)(random));
        SCOPED_TRACE("killed after " + std::to_string(moment.count()) + " ms");
        {
            ChildProcess run({QUARNEL_CLI, "convert-all", tree_.path(), out.path(), "--jobs", "2"}, {});
            ASSERT_TRUE(run.started());
            // Wait gives nothing when the time is up with the process still running, and only then
            // is it killed. SIGKILL cannot be caught, so the program gets no chance to clean up.
            if (!run.Wait(moment))
                kill(run.pid(), SIGKILL);
            // Waits for the killed process to end, so nothing writes to the folder while it is
            // examined.
            run.Wait(std::chrono::seconds(60));
        }
        // What the manifest says is done is there, whole.
        const std::vector<ManifestEntry> before = ManifestLines(out.file("manifest.jsonl"));
        std::set<std::string> doneBefore;
        for (const ManifestEntry& entry : before) {
            // A killed series must leave no record of failure: whatever was recorded before the
            // kill is a finished conversion.
            ASSERT_TRUE(entry.done) << entry.name;
            doneBefore.insert(entry.name);
            for (const std::string& output : entry.outputs)
                EXPECT_EQ(FileBytes(out.file(output)), reference.at(output)) << output;
        }

        const CliRun again = ConvertAll(tree_.path(), out.path(), {"--jobs", "2"});
        ASSERT_EQ(again.status, 0) << again.err;
        // With 3 series done before the kill, for example, this expects "4 converted, 3 skipped, 0
        // failed".
        EXPECT_EQ(LastLine(again.err), std::to_string(7 - doneBefore.size()) + " converted, " +
                                           std::to_string(doneBefore.size()) + " skipped, 0 failed");
        // Equal maps mean that the resumed run has also removed the temporaries of the killed one,
        // which would appear here as extra names.
        EXPECT_EQ(Outputs(out.path()), reference);
        // The second run adds to the manifest of the first. Exactly one finished record per name
        // in the whole file shows that no done series was converted again and that skipping one
        // adds no second finished record.
        std::map<std::string, int> done;
        for (const ManifestEntry& entry : ManifestLines(out.file("manifest.jsonl")))
            done[entry.name] += entry.done ? 1 : 0;
        EXPECT_EQ(done.size(), 7u);
        for (const auto& [name, count] : done)
            EXPECT_EQ(count, 1) << name;
    }
}

TEST_F(ConvertAllTest, AChangedSourceFileOrOtherOptionsConvertAgainAndForceConvertsAll)
{
    ASSERT_EQ(ConvertAll(tree_.path(), out_.path()).status, 0);
    // The same tree, folder and options: every record still matches its source, so nothing is
    // converted.
    const CliRun unchanged = ConvertAll(tree_.path(), out_.path());
    EXPECT_EQ(unchanged.status, 0);
    EXPECT_EQ(LastLine(unchanged.err), "0 converted, 7 skipped, 0 failed");

    // Written again: the same name and size, a later time.
    const std::string changed = tree_.path() + "/jpeg/2.dcm";
    // UTIME_NOW in the nanoseconds sets the current time and makes the seconds irrelevant. The
    // content is untouched, so the modification time alone must make this one series convert
    // again.
    const timespec later[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    ASSERT_EQ(utimensat(AT_FDCWD, changed.c_str(), later, 0), 0);
    const CliRun again = ConvertAll(tree_.path(), out_.path());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(LastLine(again.err), "1 converted, 6 skipped, 0 failed");
    EXPECT_NE(again.err.find("converted 20260105_2_jpeg_series ("), std::string::npos) << again.err;

    // The sources are as recorded, but the options differ from those of the records, so all seven
    // convert.
    EXPECT_EQ(LastLine(ConvertAll(tree_.path(), out_.path(), {"--size", "4"}).err),
              "7 converted, 0 skipped, 0 failed");
    // The line before has just recorded these options, so without --force all seven would be
    // skipped.
    EXPECT_EQ(LastLine(ConvertAll(tree_.path(), out_.path(), {"--size", "4", "--force"}).err),
              "7 converted, 0 skipped, 0 failed");
}

// The record names what the export of this run put in place; a file of the name that another
// run left beside it is no output of this one.
TEST_F(ConvertAllTest, TheRecordNamesTheFilesTheExportWroteAndNoOtherFileOfTheName)
{
    ASSERT_EQ(ConvertAll(tree_.path(), out_.path(), {"--nifti"}).status, 0);
    const CliRun run = ConvertAll(tree_.path(), out_.path(), {"--nrrd"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The manifest holds records of both runs; a later one overwrites an earlier one of the same
    // name, which leaves those of the --nrrd run.
    std::map<std::string, ManifestEntry> last;
    for (const ManifestEntry& entry : ManifestLines(out_.file("manifest.jsonl")))
        last[entry.name] = entry;
    ASSERT_EQ(last.size(), 7u);
    for (const auto& [name, entry] : last) {
        // The .nii of the first run still lies in the folder, so its absence from the record's
        // outputs below is a real distinction.
        EXPECT_TRUE(PathExists(out_.file(name + ".nii"))) << name;
        EXPECT_EQ(entry.options, "--nrrd") << name;
        EXPECT_EQ(entry.outputs, (std::vector<std::string>{name + ".traw3D_ss", name + ".traw3D_ss.nhdr"})) << name;
    }
    // Resuming goes by the newer record: the older one, with --nifti, does not cause another
    // conversion.
    EXPECT_EQ(LastLine(ConvertAll(tree_.path(), out_.path(), {"--nrrd"}).err), "0 converted, 7 skipped, 0 failed");
}

TEST_F(ConvertAllTest, TheSharesOfOneTwoAndThreeCoverEverySeriesOnce)
{
    ASSERT_EQ(ConvertAll(tree_.path(), out_.path()).status, 0);
    const auto reference = Outputs(out_.path());
    for (const int count : {1, 2, 3}) {
        SCOPED_TRACE(count);
        // All shares of one count write into the same folder, as separate machines would into a
        // shared one; each keeps its own manifest.
        TempFolder out;
        std::map<std::string, int> converted;
        for (int index = 1; index <= count; ++index) {
            const std::string share = std::to_string(index) + "/" + std::to_string(count);
            ASSERT_EQ(ConvertAll(tree_.path(), out.path(), {"--shard", share}).status, 0);
            // A single share is the whole work and uses the plain manifest name. The first of two
            // writes manifest.1-of-2.jsonl.
            const std::string manifest =
                count == 1 ? "manifest.jsonl"
                           : "manifest." + std::to_string(index) + "-of-" + std::to_string(count) + ".jsonl";
            for (const ManifestEntry& entry : ManifestLines(out.file(manifest)))
                ++converted[entry.name];
        }
        // Seven names show that no series is left out; a count of one for each shows that no two
        // shares took the same one.
        EXPECT_EQ(converted.size(), 7u);
        for (const auto& [name, times] : converted)
            EXPECT_EQ(times, 1) << name;
        EXPECT_EQ(Outputs(out.path()), reference);
    }
}

TEST_F(ConvertAllTest, AFailingSeriesIsRecordedAndTheOthersAreConverted)
{
    WriteUnloadableSeries(tree_.path(), "broken");
    const CliRun run = ConvertAll(tree_.path(), out_.path(), {"--jobs", "1"});
    // One failure sets the exit status to 1, although the other seven series were converted.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(LastLine(run.err), "7 converted, 0 skipped, 1 failed");
    int failed = 0;
    for (const ManifestEntry& entry : ManifestLines(out_.file("manifest.jsonl"))) {
        if (entry.done)
            continue;
        ++failed;
        EXPECT_EQ(entry.name, "20260105_99_broken_series");
        // A failed record claims no outputs but must carry a message, and that message is the same
        // in three places: the record, the last line of the series' log and the line the run
        // prints.
        EXPECT_TRUE(entry.outputs.empty());
        EXPECT_FALSE(entry.message.empty());
        EXPECT_EQ(LastLine(FileText(out_.file(entry.name + ".log"))), entry.message);
        EXPECT_NE(run.err.find("failed " + entry.name + ": " + entry.message + "\n"), std::string::npos) << run.err;
        EXPECT_FALSE(PathExists(out_.file(entry.name + ".traw3D_ss")));
    }
    EXPECT_EQ(failed, 1);
    // A run again tries the failed series again and only that one.
    EXPECT_EQ(LastLine(ConvertAll(tree_.path(), out_.path()).err), "0 converted, 7 skipped, 1 failed");
}

TEST_F(ConvertAllTest, WithoutATerminalEachSeriesGetsALineAndVerboseShowsItsLogFirst)
{
    // One job at a time, so the series end in turn and their blocks stand in the error output in
    // the order of the manifest.
    const CliRun run = ConvertAll(tree_.path(), out_.path(), {"--verbose", "--jobs", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    size_t at = 0;
    for (const ManifestEntry& entry : ManifestLines(out_.file("manifest.jsonl"))) {
        // The log must be followed directly by the series' own line. The text stops after "files,
        // " because what comes next in that line is not fixed here.
        const std::string block = FileText(out_.file(entry.name + ".log")) + "converted " + entry.name + " (" +
                                  std::to_string(entry.files) + " files, ";
        // Searching on from the end of the previous block checks the order as well, and keeps two
        // series from matching the same text.
        const size_t found = run.err.find(block, at);
        ASSERT_NE(found, std::string::npos) << entry.name << "\n" << run.err;
        at = found + block.size();
    }
    // Run without --verbose and --jobs, and the series is still skipped: these two do not count
    // among the options that a record must match.
    const CliRun again = ConvertAll(tree_.path(), out_.path());
    EXPECT_NE(again.err.find("skipped 20260105_1_plain_series: converted before\n"), std::string::npos)
        << again.err;
}

TEST_F(ConvertAllTest, TheGnuParallelRecipeGivesTheSameOutputs)
{
    if (access("/usr/bin/parallel", X_OK) != 0)
        GTEST_SKIP() << "GNU parallel is not installed";
    ASSERT_EQ(ConvertAll(tree_.path(), out_.path(), {"--nrrd"}).status, 0);
    TempFolder recipe;
    // The environment variable makes the script use the program under test.
    ChildProcess run({QUARNEL_SOURCE_DIR "/scripts/cluster/parallel-convert", tree_.path(), recipe.path(), "--nrrd"},
                     {{"QUARNEL_CLI", QUARNEL_CLI}});
    ASSERT_EQ(run.Wait(std::chrono::minutes(5)), 0) << run.err();
    // The recipe names each output by the series' index.
    std::map<std::string, std::vector<unsigned char>> renamed;
    for (const ManifestEntry& entry : ManifestLines(out_.file("manifest.jsonl"))) {
        const std::string stem = recipe.file("series-" + std::to_string(entry.index));
        EXPECT_EQ(FileBytes(stem + ".traw3D_ss"), FileBytes(out_.file(entry.name + ".traw3D_ss"))) << entry.name;
        // The header is only required to have content. A detached NRRD header names its data file,
        // and the two runs name theirs differently.
        EXPECT_FALSE(FileBytes(stem + ".traw3D_ss.nhdr").empty()) << entry.name;
    }
}

TEST(ConvertAll, RefusesWhatItCannotDo)
{
    TempFolder empty;
    TempFolder out;
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string firstLine;
    };
    // Status 2 stands for a command line that is refused, 1 for a run that finds nothing to do or
    // cannot read its source. The folder given in the first group has no series, so getting the
    // option's message shows that the line is judged before the folder is searched.
    const Case cases[] = {
        {{"convert-all", empty.path(), out.path(), "--clip", "0:1,0:1,0:1"}, 2, "quarnel-cli: unknown option --clip"},
        {{"convert-all", empty.path(), out.path(), "--series", "1"}, 2, "quarnel-cli: unknown option --series"},
        {{"convert-all", empty.path(), out.path(), "--shard", "3/2"}, 2,
         "quarnel-cli: --shard takes K/N with 1 <= K <= N, not 3/2"},
        {{"convert-all", empty.path(), out.path(), "--jobs", "0"}, 2,
         "quarnel-cli: --jobs takes a number of series from 1 to 4096"},
        {{"convert-all", empty.path(), out.path(), "--size", "x"}, 2, "quarnel-cli: --size takes a whole number, not x"},
        {{"convert-all", empty.path(), out.path(), "--name", "{date}"}, 2,
         "quarnel-cli: --name knows {patient}, {study-date}, {series-number}, {description}, {modality}, "
         "{orientation}, {uid}, {index}, not {date}"},
        {{"convert-all", empty.path()}, 2, "quarnel-cli: convert-all takes PATH and OUTDIR"},
        {{"convert-all", empty.path(), out.path()}, 1, "quarnel-cli: no series found in " + empty.path()},
        {{"convert-all", empty.file("missing"), out.path()}, 1, "quarnel-cli: cannot read " + empty.file("missing")},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.firstLine;
        // Only the first line is compared; more text may follow it.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
    }
}

// A localizer's planes and a derived series are left out on asking: convert-all converts the
// rest and names no one's patient.
TEST(ConvertAllSkip, LeavesOutLocalizersAndDerivedSeriesAndNamesNoPatient)
{
    TempFolder tree;
    TempFolder out;
    // Without extra series the tree holds four, the ones that must remain after skipping.
    WriteArchiveTree(tree.path());
    SeriesToWrite localizer{"1.2.826.0.1.21", "scout", 1, 8, 0, "0\\1\\0\\0\\0\\-1", 0, 21};
    // The third value of the DICOM Image Type marks a localizer, the first value DERIVED a derived
    // series.
    localizer.imageType = "ORIGINAL\\PRIMARY\\LOCALIZER";
    WriteDiscoverySeries(tree.path(), localizer, [](int) { return "scout/1.dcm"; });
    SeriesToWrite derived{"1.2.826.0.1.22", "mip", 2, 8, 0, "1\\0\\0\\0\\1\\0", 0, 22};
    derived.imageType = "DERIVED\\SECONDARY\\MIP";
    WriteDiscoverySeries(tree.path(), derived, [](int k) { return "mip/" + std::to_string(k + 1) + ".dcm"; });
    const CliRun run = ConvertAll(tree.path(), out.path(), {"--skip", "localizer,derived"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Series left out by --skip are in none of the counts: "skipped" is for series converted
    // before.
    EXPECT_EQ(LastLine(run.err), "4 converted, 0 skipped, 0 failed");
    std::set<std::string> names;
    for (const ManifestEntry& entry : ManifestLines(out.file("manifest.jsonl")))
        names.insert(entry.name);
    EXPECT_EQ(names, (std::set<std::string>{"20260105_1_plain_series", "20260105_2_jpeg_series",
                                            "20260105_3_uids_series", "20260105_4_frames_series"}));
    // No --name is given, so this checks the default pattern, which must not bring the patient
    // into file names.
    for (const std::string& name : names)
        EXPECT_EQ(name.find("Doe"), std::string::npos) << name;
}
