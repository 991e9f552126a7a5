/*
 * Compares a planned file's size with the free space of the file system that will take it.
 * CheckFreeSpace finds the folder and asks for its figures, RoomFor turns them into a Status, and
 * FitsInFreeSpace does the block arithmetic.
 */
#include "output/FreeSpace.h"

#include "output/OutputFile.h"
#include "report/StringPrintf.h"

#include <sys/statvfs.h>

namespace {
const double kMebibyte = 1024.0 * 1024.0;
}  // namespace

bool FitsInFreeSpace(uint64_t bytes, uint64_t availableBlocks, uint64_t blockBytes)
{
    if (blockBytes == 0)
        return bytes == 0;
    // In blocks, so that no product can overflow.
    const uint64_t blocks = bytes / blockBytes + (bytes % blockBytes != 0 ? 1 : 0);
    // With blocks of 4096 bytes, 4097 bytes need 2 blocks, so a single free block is too few.
    return blocks <= availableBlocks;
}

Status RoomFor(const std::string& path, uint64_t bytes, const struct statvfs& fileSystem)
{
    if ((fileSystem.f_flag & ST_RDONLY) != 0)
        return Status::Failure(StatusCode::Refused, StringPrintf("%s lies on a read-only file system", path.c_str()));
    if (FitsInFreeSpace(bytes, fileSystem.f_bavail, fileSystem.f_frsize))
        return Status::Ok();
    // Doubles serve only the message; the decision above was made in whole blocks, so rounding
    // cannot change it.
    const double freeBytes = static_cast<double>(fileSystem.f_bavail) * static_cast<double>(fileSystem.f_frsize);
    return Status::Failure(StatusCode::Refused,
                           StringPrintf("%s needs %.1f MiB but its file system has only %.1f MiB free",
                                        path.c_str(), bytes / kMebibyte, freeBytes / kMebibyte));
}

Status CheckFreeSpace(const std::string& path, uint64_t bytes)
{
    const std::optional<std::string> folder = OutputFile::FolderOfTemporary(path);
    struct statvfs fileSystem;
    if (!folder || statvfs(folder->c_str(), &fileSystem) != 0)
        return Status::Ok();
    return RoomFor(path, bytes, fileSystem);
}
