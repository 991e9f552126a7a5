// convert-all with many jobs over an archive with failing series, run to its end and ended
// by a signal: what a ThreadSanitizer build of quarnel-cli must get through without a report
// (scripts/test runs these there), and what must be left: no temporary, a record that reads.
#include "archive/ManifestFile.h"
#include "tests/cli/ArchiveTree.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
const char kJobs[] = "48";

// 44 series that convert and one that fails.
void WriteFailingArchive(const std::string& root)
{
    WriteArchiveTree(root, 40);
    WriteUnloadableSeries(root, "broken");
}

std::vector<std::string> Hidden(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.')
            names.push_back(name);
    }
    return names;
}

int ManifestRecords(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    ManifestEntry entry;
    int records = 0;
    while (std::getline(file, line))
        records += ParseManifestLine(line, entry) ? 1 : 0;
    return records;
}

void ExpectNoSanitizerReport(const std::string& err)
{
    EXPECT_EQ(err.find("ThreadSanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("AddressSanitizer"), std::string::npos) << err;
}
}  // namespace

TEST(ConvertAllUnderFaults, ManyJobsOverFailingSeriesConvertTheRestAndLeaveNoTemporary)
{
    TempFolder tree;
    TempFolder out;
    WriteFailingArchive(tree.path());
    const CliRun run = RunCli({"convert-all", tree.path(), out.path(), "--jobs", kJobs, "--nrrd"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("44 converted, 0 skipped, 1 failed\n"), std::string::npos) << run.err;
    ExpectNoSanitizerReport(run.err);
    EXPECT_EQ(Hidden(out.path()), std::vector<std::string>{});
    EXPECT_EQ(ManifestRecords(out.file("manifest.jsonl")), 45);
}

TEST(ConvertAllUnderFaults, ASignalAmongManyJobsLeavesNoTemporaryAndARecordToResumeFrom)
{
    TempFolder tree;
    WriteFailingArchive(tree.path());
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder out;
        std::string err;
        {
            ChildProcess run({QUARNEL_CLI, "convert-all", tree.path(), out.path(), "--jobs", kJobs, "--nrrd"}, {});
            ASSERT_TRUE(run.started());
            // The first series told: the jobs are at work.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            bool ended = false;
            while (!ended && FileText(run.errPath()).find('\n') == std::string::npos &&
                   std::chrono::steady_clock::now() < deadline)
                ended = run.Wait(std::chrono::milliseconds(5)).has_value();
            kill(run.pid(), signal);
            run.Wait(std::chrono::minutes(2));
            err = run.err();
        }
        ExpectNoSanitizerReport(err);
        EXPECT_EQ(Hidden(out.path()), std::vector<std::string>{}) << err;
        // What was recorded reads, and a run again finishes the rest.
        const int recorded = ManifestRecords(out.file("manifest.jsonl"));
        const CliRun again = RunCli({"convert-all", tree.path(), out.path(), "--jobs", kJobs, "--nrrd"});
        EXPECT_EQ(again.status, 1) << again.err;
        ExpectNoSanitizerReport(again.err);
        EXPECT_EQ(Hidden(out.path()), std::vector<std::string>{});
        EXPECT_GE(ManifestRecords(out.file("manifest.jsonl")), 45) << recorded;
        EXPECT_NE(again.err.find(" failed\n"), std::string::npos) << again.err;
    }
}
