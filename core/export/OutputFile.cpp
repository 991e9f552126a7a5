/*
 * Writes one file through a stdio stream and tries to delete it again when a step fails. Open
 * records the device and inode of what it opened; Fail and the destructor compare them with what
 * the path names now before unlinking. A null file_ means nothing is open, and Write and Close
 * then return the stored failure_.
 */
#include "export/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

OutputFile::~OutputFile()
{
    if (file_ == nullptr)
        return;
    std::fclose(file_);
    RemoveIfOpenedRegularFile();
}

Status OutputFile::Open(const std::string& path)
{
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr)
        return Fail("cannot open " + path_ + " for writing", errno);
    struct stat opened;
    if (fstat(fileno(file_), &opened) == 0) {
        regular_ = S_ISREG(opened.st_mode);
        device_ = opened.st_dev;
        inode_ = opened.st_ino;
    }
    return Status::Ok();
}

Status OutputFile::Write(const void* bytes, size_t count)
{
    if (file_ == nullptr)
        return failure_;
    if (std::fwrite(bytes, 1, count, file_) != count)
        return Fail("cannot write " + path_, errno);
    return Status::Ok();
}

Status OutputFile::Close()
{
    if (file_ == nullptr)
        return failure_;
    // Buffered bytes reach the file only now, so a full disk often shows here first.
    if (std::fflush(file_) != 0)
        return Fail("cannot write " + path_, errno);
    const int closed = std::fclose(file_);
    // Saved at once, since later calls may change errno. fclose gives up the stream even when it
    // fails, so file_ is cleared before Fail, which would otherwise close it a second time.
    const int error = errno;
    file_ = nullptr;
    if (closed != 0)
        return Fail("cannot write " + path_, error);
    return Status::Ok();
}

Status OutputFile::Fail(const std::string& what, int error)
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    const bool removed = RemoveIfOpenedRegularFile();
    failure_ = Status::Failure(what + ": " + std::strerror(error) + (removed ? " (incomplete file removed)" : ""));
    return failure_;
}

bool OutputFile::RemoveIfOpenedRegularFile() const
{
    struct stat now;
    // lstat does not follow a symbolic link, so a link at the path fails the S_ISREG test below
    // and stays.
    if (!regular_ || lstat(path_.c_str(), &now) != 0)
        return false;
    if (!S_ISREG(now.st_mode) || now.st_dev != device_ || now.st_ino != inode_)
        return false;
    return unlink(path_.c_str()) == 0;
}
