#include "output/FreeSpace.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdint>
#include <limits>

TEST(FreeSpace, CountsWholeBlocksWithoutOverflow)
{
    const uint64_t most = std::numeric_limits<uint64_t>::max();
    struct Case {
        uint64_t bytes;
        uint64_t availableBlocks;
        uint64_t blockBytes;
        bool fits;
    };
    const Case cases[] = {
        {0, 0, 4096, true},
        {1, 0, 4096, false},
        {4096, 1, 4096, true},
        {4097, 1, 4096, false},  // the last block is taken whole
        {8192, 2, 4096, true},
        {293601316, 71681, 4096, true},  // 280 MiB and 36 bytes: 71680 blocks and one more
        {293601316, 71680, 4096, false},
        {most, most, 4096, true},  // products beyond 2^64 would wrap
        {most, most / 4096, 4096, false},
        {1, 1, 0, false},
        {0, 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitsInFreeSpace(c.bytes, c.availableBlocks, c.blockBytes), c.fits)
            << c.bytes << " bytes in " << c.availableBlocks << " x " << c.blockBytes;
}

TEST(FreeSpace, RefusesWhatNoFileSystemHoldsAndLeavesOthersToTheOpen)
{
    TempFolder folder;
    const std::string path = folder.file("huge");
    // 2^62 bytes: four exbibytes.
    const Status refused = CheckFreeSpace(path, uint64_t(1) << 62);
    EXPECT_EQ(refused.code(), StatusCode::Refused);
    const std::string start = path + " needs 4398046511104.0 MiB but its file system has only ";
    EXPECT_EQ(refused.message().substr(0, start.size()), start);
    EXPECT_EQ(refused.message().substr(refused.message().size() - 9), " MiB free");

    EXPECT_TRUE(CheckFreeSpace(path, 1000).ok());
    // Written directly, or failing at the open: not this check's to refuse.
    EXPECT_TRUE(CheckFreeSpace("/dev/full", uint64_t(1) << 62).ok());
    EXPECT_TRUE(CheckFreeSpace(folder.file("missing/huge"), uint64_t(1) << 62).ok());
}

// A read-only file system (a CD, a write-protected stick) may report no space free: it is
// named as read-only, not as full.
TEST(FreeSpace, NamesAReadOnlyFileSystemWhateverSpaceItReports)
{
    struct Case {
        bool readOnly;
        uint64_t availableBlocks;
        const char* message;  // "" when the write may go on
    };
    const Case cases[] = {
        {true, 0, "/media/cd/out lies on a read-only file system"},
        {true, 1000000, "/media/cd/out lies on a read-only file system"},
        {false, 0, "/media/cd/out needs 0.0 MiB but its file system has only 0.0 MiB free"},
        {false, 1, ""},
    };
    for (const Case& c : cases) {
        struct statvfs fileSystem {};
        fileSystem.f_flag = c.readOnly ? ST_RDONLY : 0;
        fileSystem.f_bavail = c.availableBlocks;
        fileSystem.f_frsize = 4096;
        const Status room = RoomFor("/media/cd/out", 36, fileSystem);
        EXPECT_EQ(room.message(), c.message) << c.readOnly << " " << c.availableBlocks;
        EXPECT_EQ(room.code(), *c.message == 0 ? StatusCode::Ok : StatusCode::Refused);
    }
}
