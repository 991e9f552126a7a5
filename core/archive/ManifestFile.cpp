/*
 * Keeps a run's record in an append-only file: ReadManifest folds its lines into a map by name,
 * and ManifestWriter adds new ones. Open must succeed before Append is called. Both write through
 * WriteAll, which returns success only after fsync, and the open descriptor also carries the lock
 * that the destructor gives up by closing it.
 */
#include "archive/ManifestFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

std::map<std::string, ManifestEntry> ReadManifest(const std::string& path)
{
    std::map<std::string, ManifestEntry> entries;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    ManifestEntry entry;
    while (std::getline(file, line)) {
        if (ParseManifestLine(line, entry))
            entries[entry.name] = entry;
    }
    return entries;
}

ManifestWriter::~ManifestWriter()
{
    if (fd_ >= 0)
        close(fd_);
}

Status ManifestWriter::Open(const std::string& path)
{
    path_ = path;
    // Reading is needed as well as appending, for the look at the last byte below. O_CLOEXEC keeps
    // a program started from this process from inheriting the descriptor and, with it, the lock.
    fd_ = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return Status::Failure("cannot open " + path + ": " + std::strerror(errno));
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0)
        return Status::Failure(errno == EWOULDBLOCK ? "another run is writing " + path
                                                    : "cannot lock " + path + ": " + std::strerror(errno));
    // Starting from a line end means that an empty file needs no repair.
    char last = '\n';
    const off_t size = lseek(fd_, 0, SEEK_END);
    if (size > 0 && pread(fd_, &last, 1, size - 1) != 1)
        return Status::Failure("cannot read " + path + ": " + std::strerror(errno));
    return last == '\n' ? Status::Ok() : WriteAll("\n");
}

Status ManifestWriter::Append(const ManifestEntry& entry)
{
    // Holds the lock across the whole of WriteAll, so lines from two threads cannot mix even if
    // one takes several writes.
    const std::lock_guard<std::mutex> lock(mutex_);
    return WriteAll(ManifestLine(entry));
}

Status ManifestWriter::WriteAll(const std::string& text)
{
    size_t written = 0;
    while (written < text.size()) {
        // A write may take less than it was given: of 300 bytes with 200 taken, the next round
        // sends the last 100.
        const ssize_t count = write(fd_, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return Status::Failure("cannot write " + path_ + ": " + std::strerror(errno));
        written += static_cast<size_t>(count);
    }
    if (fsync(fd_) != 0)
        return Status::Failure("cannot write " + path_ + ": " + std::strerror(errno));
    return Status::Ok();
}
