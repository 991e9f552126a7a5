#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/DiscoveryFixture.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
// How many times quarnel-cli, run with arguments under strace, opened each of files (by
// absolute path): the most any one of them was opened.
int MostOpens(const std::vector<std::string>& arguments, const std::vector<std::string>& files, const TempFolder& log)
{
    std::vector<std::string> command = {"strace", "-f", "-qq", "-e", "trace=openat", "-o", log.file("opens"), QUARNEL_CLI};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // LeakSanitizer cannot run under ptrace: a sanitized build counts its opens without it.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    ChildProcess child(command, {{"ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0"}});
    EXPECT_EQ(child.Wait(std::chrono::minutes(5)), std::optional<int>(0)) << child.err();
    std::map<std::string, int> opens;
    std::istringstream lines(FileText(log.file("opens")));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t open = line.find("openat(");
        const size_t quote = line.find('"', open);
        if (open == std::string::npos || quote == std::string::npos)
            continue;
        ++opens[line.substr(quote + 1, line.find('"', quote + 1) - quote - 1)];
    }
    int most = 0;
    for (const std::string& file : files)
        most = std::max(most, opens[file]);
    return most;
}

std::vector<std::string> Written(const std::string& folder, const SeriesToWrite& series,
                                 const std::function<std::string(int k)>& name)
{
    WriteDiscoverySeries(folder, series, name);
    std::vector<std::string> paths;
    for (int k = 0; k < series.count; ++k)
        paths.push_back(folder + "/" + name(k));
    return paths;
}
}  // namespace

// Each file's header is read once and handed on, and the file kept open for its pixels:
// listing the series and loading one open each file once, converting it twice (the scan
// through the kept file, the export anew: a third time at most), and a file of a series not
// chosen once.
TEST(OpenCount, EachFileIsOpenedForItsHeaderOnceWhateverTheLayout)
{
    if (!OnPath("strace"))
        GTEST_SKIP() << "strace is not installed";
    struct Case {
        const char* name;
        std::vector<SeriesToWrite> written;  // the first is the series chosen
        std::function<std::string(int series, int k)> fileName;
        const char* choice;
    };
    const SeriesToWrite axial{"1.2.826.0.1.4", "axial", 6, 4, 10};
    SeriesToWrite echo1{"1.2.826.0.1.5", "echoes", 3, 4, 0};
    echo1.echo = 1;
    SeriesToWrite echo2 = echo1;
    echo2.echo = 2;
    const Case cases[] = {
        {"a plain folder of .dcm files", {axial}, [](int, int k) { return std::to_string(k + 1) + ".dcm"; }, "1"},
        {"a tree of files without extension", {axial},
         [](int, int k) { return (k < 3 ? "a/IM" : "b/c/IM") + std::to_string(k); }, "1"},
        {"a .dcm folder of two echoes", {echo1, echo2},
         [](int s, int k) { return std::to_string(s) + "_" + std::to_string(k) + ".dcm"; }, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        TempFolder work;
        std::vector<std::vector<std::string>> files;
        for (size_t s = 0; s < c.written.size(); ++s)
            files.push_back(Written(folder.path(), c.written[s], [&, s](int k) { return c.fileName(static_cast<int>(s), k); }));
        std::vector<std::string> all;
        for (const auto& series : files)
            all.insert(all.end(), series.begin(), series.end());
        const std::string out = work.file("out");

        EXPECT_EQ(MostOpens({"series", folder.path()}, all, work), 1);
        // The header pass keeps each file open for the reading of its pixels; a streamed
        // export opens it again, to read what it holds now (once more when a later output
        // slice needs a slice its workers let go).
        EXPECT_EQ(MostOpens({"info", folder.path(), "--series", c.choice}, files[0], work), 1);
        EXPECT_LE(MostOpens({"convert", folder.path(), out, "--series", c.choice}, files[0], work), 3);
        EXPECT_LE(MostOpens({"convert", folder.path(), out, "--stream", "--series", c.choice}, files[0], work), 3);
        for (size_t s = 1; s < files.size(); ++s)
            EXPECT_EQ(MostOpens({"convert", folder.path(), out, "--series", c.choice}, files[s], work), 1);
    }
}

// Under a small limit on open files, the files kept open beyond the budget are opened again
// for their pixels: the same lines and bytes, held or streamed.
TEST(OpenCount, FilesBeyondTheBudgetOfKeptOnesAreOpenedAgain)
{
    TempFolder folder;
    TempFolder work;
    Written(folder.path(), SeriesToWrite{"1.2.826.0.1.6", "axial", 80, 4, 10},
            [](int k) { return "a/IM" + std::to_string(k); });
    for (const char* stream : {"", "--stream"}) {
        SCOPED_TRACE(stream);
        std::vector<std::string> arguments = {"convert", folder.path(), work.file("free.nii")};
        if (*stream != '\0')
            arguments.push_back(stream);
        const CliRun free = RunCli(arguments);
        arguments[2] = work.file("limited.nii");
        const CliRun limited = RunCliLimited("--nofile=64", arguments);
        ASSERT_EQ(free.status, 0) << free.err;
        EXPECT_EQ(limited.status, 0) << limited.err;
        EXPECT_EQ(limited.err, free.err);
        EXPECT_EQ(FileBytes(work.file("limited.nii")), FileBytes(work.file("free.nii")));
    }
}
