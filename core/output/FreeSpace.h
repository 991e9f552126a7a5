#pragma once

#include "report/Status.h"

#include <cstdint>
#include <string>

struct statvfs;

// Whether a file of bytes fits into availableBlocks free blocks of blockBytes each (a file
// system's statvfs f_bavail and f_frsize: the blocks an unprivileged writer may still use),
// counting the file's last block whole. A block size of 0 leaves nothing free.
bool FitsInFreeSpace(uint64_t bytes, uint64_t availableBlocks, uint64_t blockBytes);

// What a file system's figures say to writing bytes at path (StatusCode::Refused):
// "PATH lies on a read-only file system" when it is mounted read-only, whatever space it
// reports (a read-only one may report none free); otherwise, when the bytes do not fit into its
// free space, "PATH needs N MiB but its file system has only M MiB free" (one decimal).
Status RoomFor(const std::string& path, uint64_t bytes, const struct statvfs& fileSystem);

// Refuses (StatusCode::Refused, as RoomFor) to write bytes at path through an OutputFile when
// the file system that takes its temporary is read-only or has less space free. An old file
// at path is replaced only after the new one is complete, so the whole size must be free.
// Passes when path is written directly (a device) or the free space cannot be found out:
// then opening the file reports the problem, if there is one.
Status CheckFreeSpace(const std::string& path, uint64_t bytes);
