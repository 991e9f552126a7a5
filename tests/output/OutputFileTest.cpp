/*
 * Drives OutputFile against the real file system, mostly in a fresh TempFolder, and checks what is
 * left on disk. For an ordinary target, Open starts a hidden temporary in the target's own folder,
 * Write fills it, Finish completes it, and Commit renames it over the target; Close does the last
 * two in one call. Destroying the object before Commit or Close removes the temporary. Devices
 * such as /dev/full are written directly, so nothing is renamed or removed there. Once a step has
 * failed, later calls return the same message, which several tests compare word for word.
 */
#include "output/OutputFile.h"
#include "output/TemporaryFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {
// Larger than the stream's buffer, so writing it to a full device fails inside Write instead of
// waiting for the close. It also far exceeds the 1000 byte limit used further down.
const std::vector<char> kSixtyFourKiB(64 * 1024, 'q');

// The names in folder, sorted: shows a temporary left behind.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no guaranteed order. Sorted, a name starting with '.' comes before
    // one starting with a letter, so a temporary is found at index 0.
    std::sort(names.begin(), names.end());
    return names;
}

// Follows links, and returns 0 when the path cannot be read, the same value as a file with no
// permission bits. The mask drops the file type: a regular file's 0100640 becomes 0640.
mode_t PermissionsOf(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Sets the umask while alive.
class Umask {
public:
    // umask() sets the new mask and returns the previous one, so one call does both. The mask
    // belongs to the whole process; restoring it in the destructor also covers a test that leaves
    // early through an ASSERT.
    explicit Umask(mode_t mask) : saved_(umask(mask)) {}
    ~Umask() { umask(saved_); }

private:
    mode_t saved_;
};
}  // namespace

TEST(OutputFile, ReplacesAnExistingFileOnlyOnceComplete)
{
    TempFolder folder;
    const std::string path = folder.file("old");
    std::ofstream(path) << "a longer text that must go";
    OutputFile file;
    ASSERT_TRUE(file.Open(path).ok());
    ASSERT_TRUE(file.Write("new", 3).ok());
    ASSERT_TRUE(file.Finish().ok());
    // Complete but not yet in place: a hidden temporary named after the target.
    EXPECT_EQ(FileText(path), "a longer text that must go");
    const std::vector<std::string> during = Entries(folder.path());
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0].substr(0, 5), ".old.");
    // Read back through a separate handle: three bytes would still sit in the stream's buffer if
    // Finish had not flushed them.
    EXPECT_EQ(FileText(folder.file(during[0])), "new");
    ASSERT_TRUE(file.Commit().ok());
    EXPECT_EQ(FileText(path), "new");
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"old"});
}

// A reservation sets blocks aside, never bytes: the file holds what was written, whether more
// or fewer than reserved, on a file system that takes it and on a device that does not.
TEST(OutputFile, AReservationLeavesTheFileTheBytesWritten)
{
    TempFolder folder;
    // Nothing, less and more than the 5 bytes written. If the 1 MiB reservation changed the file's
    // length, the text would be 1048576 bytes long instead of 5. The second and third rounds also
    // replace the file left by the round before.
    for (const uint64_t reserved : {uint64_t{0}, uint64_t{3}, uint64_t{1} << 20}) {
        SCOPED_TRACE(reserved);
        const std::string path = folder.file("reserved");
        OutputFile file;
        ASSERT_TRUE(file.Open(path).ok());
        file.Reserve(reserved);
        ASSERT_TRUE(file.Write(kSixtyFourKiB.data(), 5).ok());
        ASSERT_TRUE(file.Close().ok());
        EXPECT_EQ(FileText(path), std::string(5, 'q'));
    }
    OutputFile null;
    ASSERT_TRUE(null.Open("/dev/null").ok());
    null.Reserve(1 << 20);
    ASSERT_TRUE(null.Write("x", 1).ok());
    EXPECT_TRUE(null.Close().ok());
}

TEST(OutputFile, NewFilesHonourTheUmaskAndReplacedFilesKeepTheirPermissions)
{
    TempFolder folder;
    // A new file gets 0666 less 027, which is 0640. The same mask would turn the shared file's
    // 0664 into 0640, so that case shows the old permissions are put on the replacement in spite
    // of the umask.
    const Umask mask(027);
    struct Case {
        const char* name;
        mode_t existing;  // 0: no file yet
        mode_t expected;
    };
    const Case cases[] = {{"new", 0, 0640}, {"shared", 0664, 0664}, {"private", 0600, 0600}};
    for (const Case& c : cases) {
        const std::string path = folder.file(c.name);
        if (c.existing != 0) {
            std::ofstream(path) << "old";
            // chmod ignores the umask, whereas the stream above created the file under it and
            // could not have given it 0664.
            ASSERT_EQ(chmod(path.c_str(), c.existing), 0);
        }
        OutputFile file;
        ASSERT_TRUE(file.Open(path).ok());
        ASSERT_TRUE(file.Close().ok());
        EXPECT_EQ(PermissionsOf(path), c.expected) << c.name;
    }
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
        // After a failed Open the object can still be called: Write fails, and Close repeats the
        // message from Open.
        EXPECT_FALSE(file.Write("x", 1).ok());
        EXPECT_EQ(file.Close().message(), c.message);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
    EXPECT_TRUE(Entries(folder.path()).empty());
}

TEST(OutputFile, ReportsAReadOnlyFolderOrFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders and files";
    TempFolder folder;
    const std::string readOnlyFile = folder.file("kept");
    std::ofstream(readOnlyFile) << "kept";
    // The folder is still writable here, so a rename over this file would succeed. The refusal has
    // to come from the file's own permissions.
    chmod(readOnlyFile.c_str(), 0444);
    OutputFile replacing;
    EXPECT_EQ(replacing.Open(readOnlyFile).message(), "cannot open " + readOnlyFile + " for writing: Permission denied");
    EXPECT_EQ(FileText(readOnlyFile), "kept");

    chmod(folder.path().c_str(), 0555);
    OutputFile file;
    const Status opened = file.Open(folder.file("out"));
    EXPECT_EQ(opened.message(), "cannot open " + folder.file("out") + " for writing: Permission denied");
    EXPECT_FALSE(PathExists(folder.file("out")));
    // Without write permission on the folder, the file inside it could not be deleted when the
    // folder is cleaned up.
    chmod(folder.path().c_str(), 0755);
}

TEST(OutputFile, FullDeviceFailsAtTheWriteOrTheCloseAndIsNotRemoved)
{
    {
        // A few bytes stay in the stream's buffer: the failure shows when they are flushed.
        OutputFile file;
        ASSERT_TRUE(file.Open("/dev/full").ok());
        EXPECT_TRUE(file.Write("abc", 3).ok());
        const Status closed = file.Close();
        EXPECT_FALSE(closed.ok());
        // No "(incomplete file removed)" at the end, unlike the message for an ordinary file,
        // because a device is not removed.
        EXPECT_EQ(closed.message(), "cannot write /dev/full: No space left on device");
    }
    EXPECT_TRUE(DevFullIntact());
    {
        OutputFile file;
        ASSERT_TRUE(file.Open("/dev/full").ok());
        const Status written = file.Write(kSixtyFourKiB.data(), kSixtyFourKiB.size());
        EXPECT_EQ(written.message(), "cannot write /dev/full: No space left on device");
        // One byte would fit in the buffer and seem to succeed; the stored failure is returned
        // instead.
        EXPECT_EQ(file.Write("x", 1).message(), written.message());
        EXPECT_EQ(file.Close().message(), written.message());
    }
    EXPECT_TRUE(DevFullIntact());
}

TEST(OutputFile, LinksStayLinks)
{
    TempFolder folder;
    // To a device: written directly, left alone.
    const std::string toDevice = folder.file("full.traw3D_ss");
    ASSERT_EQ(symlink("/dev/full", toDevice.c_str()), 0);
    {
        OutputFile file;
        ASSERT_TRUE(file.Open(toDevice).ok());
        EXPECT_FALSE(file.Write(kSixtyFourKiB.data(), kSixtyFourKiB.size()).ok());
    }
    // A rename onto the link's own path would have put a regular file here.
    EXPECT_TRUE(std::filesystem::is_symlink(toDevice));
    EXPECT_TRUE(DevFullIntact());

    // To a file: the file it leads to is replaced, through a temporary beside that file.
    std::filesystem::create_directory(folder.file("elsewhere"));
    const std::string real = folder.file("elsewhere/real");
    std::ofstream(real) << "old";
    const std::string toFile = folder.file("link");
    ASSERT_EQ(symlink(real.c_str(), toFile.c_str()), 0);
    {
        OutputFile file;
        ASSERT_TRUE(file.Open(toFile).ok());
        ASSERT_TRUE(file.Write("new", 3).ok());
        ASSERT_TRUE(file.Close().ok());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(toFile));
    EXPECT_EQ(FileText(real), "new");
    EXPECT_EQ(Entries(folder.file("elsewhere")), std::vector<std::string>{"real"});

    // To nothing yet: the file it names is made, as a stream opened with "wb" makes it.
    const std::string dangling = folder.file("dangling");
    ASSERT_EQ(symlink(folder.file("made").c_str(), dangling.c_str()), 0);
    {
        OutputFile file;
        ASSERT_TRUE(file.Open(dangling).ok());
        ASSERT_TRUE(file.Write("made", 4).ok());
        ASSERT_TRUE(file.Close().ok());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(FileText(folder.file("made")), "made");
}

TEST(OutputFile, ALinkToNothingGetsItsFileOnlyOnceComplete)
{
    // Directly and through a second, relative link: the file at the end of the chain is
    // written under a temporary name beside it, so a write that never completes leaves nothing.
    TempFolder folder;
    std::filesystem::create_directory(folder.file("elsewhere"));
    const std::string end = folder.file("elsewhere/made");
    const std::string direct = folder.file("direct");
    const std::string chained = folder.file("chained");
    ASSERT_EQ(symlink(end.c_str(), direct.c_str()), 0);
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory. The chain runs chained, direct, elsewhere/made.
    ASSERT_EQ(symlink("direct", chained.c_str()), 0);
    for (const std::string& link : {direct, chained}) {
        SCOPED_TRACE(link);
        {
            OutputFile file;
            ASSERT_TRUE(file.Open(link).ok());
            ASSERT_TRUE(file.Write(kSixtyFourKiB.data(), kSixtyFourKiB.size()).ok());
            // Finished but never committed: the closing brace destroys the object, and the
            // temporary in elsewhere goes with it.
            ASSERT_TRUE(file.Finish().ok());
            EXPECT_FALSE(PathExists(end));
        }
        EXPECT_FALSE(PathExists(end));
        EXPECT_TRUE(Entries(folder.file("elsewhere")).empty());
        {
            OutputFile file;
            ASSERT_TRUE(file.Open(link).ok());
            ASSERT_TRUE(file.Write("made", 4).ok());
            ASSERT_TRUE(file.Close().ok());
        }
        EXPECT_EQ(FileText(end), "made");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        // The second link must lead to nothing again, or its round would test replacing an
        // existing file.
        std::filesystem::remove(end);
    }
}

TEST(OutputFile, ANameTheFolderCannotHoldFailsToOpen)
{
    // The temporary's own name is short enough; the rename would not be.
    TempFolder folder;
    // One more than the 255 bytes that common Linux file systems allow in a name. Open reports it,
    // before time is spent writing data that could not be put in place.
    const std::string path = folder.file(std::string(256, 'n'));
    OutputFile file;
    EXPECT_EQ(file.Open(path).message(), "cannot open " + path + " for writing: File name too long");
    EXPECT_TRUE(Entries(folder.path()).empty());
}

TEST(OutputFile, AFailureLeavesTheOldFileAndNoTemporary)
{
    TempFolder folder;
    const std::string existing = folder.file("existing");
    std::ofstream(existing) << "old";
    for (const std::string& path : {existing, folder.file("new")}) {
        Status written;
        {
            // Declared before the file, so it is destroyed after it: the failed file is cleaned up
            // while the limit still holds.
            const FileSizeLimit limit(1000);
            ASSERT_TRUE(limit.applied());
            OutputFile file;
            ASSERT_TRUE(file.Open(path).ok());
            written = file.Write(kSixtyFourKiB.data(), kSixtyFourKiB.size());
            // Commit after a failed write puts nothing in place and returns the write's own
            // message.
            EXPECT_EQ(file.Commit().message(), written.message());
        }
        // The message names the target the caller asked for, not the temporary that was actually
        // being written.
        EXPECT_EQ(written.message(), "cannot write " + path + ": File too large (incomplete file removed)");
        EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"existing"});
        EXPECT_EQ(FileText(existing), "old");
    }
}

TEST(OutputFile, AFileNotPutInPlaceIsRemoved)
{
    TempFolder folder;
    const std::string existing = folder.file("existing");
    std::ofstream(existing) << "old";
    // Covers destruction both with the stream still open and after Finish, for an existing target
    // and for a new one.
    for (bool finished : {false, true}) {
        for (const std::string& path : {existing, folder.file("abandoned")}) {
            OutputFile file;
            ASSERT_TRUE(file.Open(path).ok());
            ASSERT_TRUE(file.Write("half", 4).ok());
            if (finished) {
                ASSERT_TRUE(file.Finish().ok());
            }
        }
        EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"existing"}) << finished;
        EXPECT_EQ(FileText(existing), "old");
    }
}

TEST(OutputFile, ASignalHandlerFindsTheTemporary)
{
    // What the CLI's handler does on SIGTERM, here without the signal.
    TempFolder folder;
    const std::string path = folder.file("out");
    std::ofstream(path) << "old";
    OutputFile file;
    ASSERT_TRUE(file.Open(path).ok());
    ASSERT_TRUE(file.Write("new", 3).ok());
    ASSERT_EQ(Entries(folder.path()).size(), 2u);
    // Takes no argument, so the temporary must be on record where a static function can reach it
    // while the file is open.
    TemporaryFiles::UnlinkAll();
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"out"});
    // The open stream can still write to the unlinked file; it is the rename that finds no such
    // name. The old file therefore stays untouched.
    EXPECT_EQ(file.Close().message(), "cannot write " + path + ": No such file or directory");
    EXPECT_EQ(FileText(path), "old");
}

TEST(OutputFile, WritesThroughItsStreamAreCheckedAtTheClose)
{
    TempFolder folder;
    const std::string path = folder.file("through");
    {
        OutputFile file;
        ASSERT_TRUE(file.Open(path).ok());
        ASSERT_NE(file.stream(), nullptr);
        // Goes around Write, so OutputFile sees no result from this call and has to ask the stream
        // itself at the close.
        std::fputs("by stream", file.stream());
        ASSERT_TRUE(file.Close().ok());
        EXPECT_EQ(file.stream(), nullptr);
    }
    EXPECT_EQ(FileText(path), "by stream");
    {
        // The writer ignored the failed write; the close does not.
        OutputFile file;
        ASSERT_TRUE(file.Open("/dev/full").ok());
        std::fwrite(kSixtyFourKiB.data(), 1, kSixtyFourKiB.size(), file.stream());
        const Status closed = file.Close();
        // The first 24 characters are the fixed part, up to and including the space after the
        // colon. The reason that follows is left open.
        EXPECT_EQ(closed.message().substr(0, 24), "cannot write /dev/full: ");
    }
    EXPECT_TRUE(DevFullIntact());
}
