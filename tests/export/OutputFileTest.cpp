/*
 * Checks how OutputFile reports failures and what it leaves on disk after them. The first failure
 * sticks: later calls on the same object fail too, and Close repeats its message. An incomplete
 * regular file is removed, while a folder, a device or a link to a device must survive. Several
 * tests put the OutputFile in an inner scope, so that its destructor has run before the disk is
 * looked at.
 */
#include "export/OutputFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {
// Too much to wait in the stream's buffer, so the write itself meets the device or the size limit
// instead of leaving the failure to Close.
const std::vector<char> kSixtyFourKiB(64 * 1024, 'q');
}  // namespace

TEST(OutputFile, ReplacesAnExistingFile)
{
    TempFolder folder;
    const std::string path = folder.file("old");
    // The temporary stream closes at the end of this statement, so the 26 characters are on disk
    // before Open. A size of 3 afterwards shows that no tail of them is left.
    std::ofstream(path) << "a longer text that must go";
    OutputFile file;
    ASSERT_TRUE(file.Open(path).ok());
    ASSERT_TRUE(file.Write("new", 3).ok());
    ASSERT_TRUE(file.Close().ok());
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
}

TEST(OutputFile, ReportsWhatCannotBeOpened)
{
    TempFolder folder;
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {folder.file("missing/out"), "cannot open " + folder.file("missing/out") + " for writing: No such file or directory"},
        {folder.path(), "cannot open " + folder.path() + " for writing: Is a directory"},
    };
    for (const Case& c : cases) {
        OutputFile file;
        const Status opened = file.Open(c.path);
        EXPECT_FALSE(opened.ok());
        EXPECT_EQ(opened.message(), c.message);
        EXPECT_FALSE(file.Write("x", 1).ok());
        // Close gives the reason the open failed, so a caller that looks only at the last status
        // still learns it.
        EXPECT_EQ(file.Close().message(), c.message);
    }
    // A failed Open must not clean up what was at the path before it.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

TEST(OutputFile, ReportsAReadOnlyFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempFolder folder;
    // Mode 0555 still lets the folder be searched, so the failure comes from creating the file in
    // it.
    chmod(folder.path().c_str(), 0555);
    OutputFile file;
    const Status opened = file.Open(folder.file("out"));
    EXPECT_EQ(opened.message(), "cannot open " + folder.file("out") + " for writing: Permission denied");
    EXPECT_FALSE(PathExists(folder.file("out")));
}

TEST(OutputFile, FullDeviceFailsAtTheWriteOrTheCloseAndIsNotRemoved)
{
    {
        // A few bytes stay in the stream's buffer: the failure shows when they are flushed.
        OutputFile file;
        // /dev/full can be opened like any file, but a write that reaches it fails with "No space
        // left on device".
        ASSERT_TRUE(file.Open("/dev/full").ok());
        EXPECT_TRUE(file.Write("abc", 3).ok());
        const Status closed = file.Close();
        EXPECT_FALSE(closed.ok());
        EXPECT_EQ(closed.message(), "cannot write /dev/full: No space left on device");
    }
    // A process running as root could delete the device node, so the clean-up after a failure has
    // to tell it from a regular file. The message above accordingly speaks of no removed file.
    EXPECT_TRUE(DevFullIntact());
    {
        OutputFile file;
        ASSERT_TRUE(file.Open("/dev/full").ok());
        const Status written = file.Write(kSixtyFourKiB.data(), kSixtyFourKiB.size());
        EXPECT_EQ(written.message(), "cannot write /dev/full: No space left on device");
        EXPECT_EQ(file.Write("x", 1).message(), written.message());
        EXPECT_EQ(file.Close().message(), written.message());
    }
    EXPECT_TRUE(DevFullIntact());
}

TEST(OutputFile, LinkToAFullDeviceStaysALink)
{
    TempFolder folder;
    const std::string link = folder.file("full.traw3D_ss");
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    OutputFile file;
    ASSERT_TRUE(file.Open(link).ok());
    EXPECT_FALSE(file.Write(kSixtyFourKiB.data(), kSixtyFourKiB.size()).ok());
    // Removing by path would take away the link and not the device, so the link itself is checked
    // as well.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(DevFullIntact());
}

TEST(OutputFile, RemovesTheIncompleteFileOfAFailedWrite)
{
    TempFolder folder;
    const std::string path = folder.file("big");
    // Declared outside the inner scope so that the checks run after the OutputFile is gone and the
    // size limit has ended.
    Status written;
    {
        const FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.applied());
        OutputFile file;
        ASSERT_TRUE(file.Open(path).ok());
        written = file.Write(kSixtyFourKiB.data(), kSixtyFourKiB.size());
    }
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.message(), "cannot write " + path + ": File too large (incomplete file removed)");
    EXPECT_FALSE(PathExists(path));
}

TEST(OutputFile, AFileNeverClosedIsRemoved)
{
    TempFolder folder;
    const std::string path = folder.file("abandoned");
    {
        OutputFile file;
        ASSERT_TRUE(file.Open(path).ok());
        ASSERT_TRUE(file.Write("half", 4).ok());
    }
    // Without a Close the four bytes count as incomplete, even though no write failed.
    EXPECT_FALSE(PathExists(path));
}
