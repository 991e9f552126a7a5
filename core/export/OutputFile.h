#pragma once

#include "report/Status.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

// A file written from start to end through the buffered stream, every write and the close
// checked. On the first failure the file is closed and, when the path still names the
// regular file that was opened, removed: an incomplete export must not look like a
// finished one, and a device or a link (say to /dev/full) is never deleted.
// After a failure every further call fails with the same message.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // a file still open (Close() not reached) is closed and removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens path with mode "wb": created, or truncated when it exists.
    Status Open(const std::string& path);
    Status Write(const void* bytes, size_t count);
    Status Close();

private:
    Status Fail(const std::string& what, int error);
    bool RemoveIfOpenedRegularFile() const;

    std::FILE* file_ = nullptr;
    std::string path_;
    bool regular_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    Status failure_ = Status::Failure("no file is open");
};
