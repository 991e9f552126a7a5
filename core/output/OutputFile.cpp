#include "output/OutputFile.h"

#include "output/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// Room kept for ".", the suffix and a little more within a name of at most 255 bytes.
const size_t kLongestNamePart = 200;
const int kCreateAttempts = 100;

// Six characters that no other writer is likely to pick at the same time; O_EXCL makes
// sure, and a name already taken is simply tried again.
std::string UniqueSuffix()
{
    static std::atomic<uint64_t> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mixed = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                     (static_cast<uint64_t>(getpid()) << 20) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(6, 'x');
    for (char& letter : suffix) {
        mixed = mixed * 6364136223846793005ull + 1442695040888963407ull;
        letter = kLetters[(mixed >> 33) % (sizeof kLetters - 1)];
    }
    return suffix;
}
// The path where the chain of links starting at link ends: the first path that is not a
// link, each link's text read relative to its own folder. Nothing when that path exists (then
// it is no dangling link), names no file, or the chain is longer than the system follows.
std::optional<std::string> DanglingLinkEnd(const std::string& link)
{
    const int kMostLinks = 40;  // Linux's own limit when it resolves a path
    std::string path = link;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat named;
        if (lstat(path.c_str(), &named) != 0)
            return errno == ENOENT && path.back() != '/' ? std::optional<std::string>(path) : std::nullopt;
        if (!S_ISLNK(named.st_mode))
            return std::nullopt;
        std::string text(static_cast<size_t>(PATH_MAX), '\0');
        const ssize_t length = readlink(path.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<size_t>(length) >= text.size())
            return std::nullopt;
        text.resize(static_cast<size_t>(length));
        const size_t slash = path.find_last_of('/');
        path = text.front() == '/' || slash == std::string::npos ? text : path.substr(0, slash + 1) + text;
    }
    return std::nullopt;
}

// Takes the lock of a temporary just created; false when another process holds it, or has
// removed the file already (it took the lock first). A file system without locks leaves the
// temporary unlocked: it is written all the same.
bool HoldLock(int descriptor)
{
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    struct stat status {};
    return fstat(descriptor, &status) != 0 || status.st_nlink > 0;
}

// Whether the file name that Commit's rename would make is beyond what the folder's file
// system takes: the pair of a file and its header must fail before either replaces anything.
bool NameTooLong(const std::string& target)
{
    if (target.size() >= static_cast<size_t>(PATH_MAX))
        return true;
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t name = slash == std::string::npos ? target.size() : target.size() - slash - 1;
    return name > static_cast<size_t>(longest > 0 ? longest : NAME_MAX);
}
}  // namespace

OutputFile::~OutputFile()
{
    if (file_ != nullptr)
        std::fclose(file_);
    RemoveTemporary();
    ReleaseLock();
}

void OutputFile::ReleaseLock()
{
    if (lock_ >= 0)
        close(lock_);
    lock_ = -1;
}

Status OutputFile::Open(const std::string& path)
{
    path_ = path;
    const Destination destination = DestinationOf(path);
    switch (destination.kind) {
    case Destination::Kind::Temporary:
        return OpenTemporary(destination);
    case Destination::Kind::Direct:
        return OpenDirect();
    case Destination::Kind::Refused:
        break;
    }
    return Fail("cannot open " + path_ + " for writing", destination.error);
}

std::optional<std::string> OutputFile::FolderOfTemporary(const std::string& path)
{
    const Destination destination = DestinationOf(path);
    if (destination.kind != Destination::Kind::Temporary)
        return std::nullopt;
    const size_t slash = destination.target.find_last_of('/');
    return slash == std::string::npos ? "." : destination.target.substr(0, slash + 1);
}

OutputFile::Destination OutputFile::DestinationOf(const std::string& path)
{
    struct stat reached;
    struct stat named;
    const bool found = stat(path.c_str(), &reached) == 0;
    const bool isLink = lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
    const size_t slash = path.find_last_of('/');
    const bool hasName = slash == std::string::npos || slash + 1 < path.size();
    Destination destination;
    if (found && S_ISREG(reached.st_mode)) {
        // Renaming over a file we may not write would replace what a stream could not open.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            return {Destination::Kind::Refused, "", false, 0, errno};
        destination = {Destination::Kind::Temporary, path, true, reached.st_mode, 0};
        if (isLink) {
            char* resolved = realpath(path.c_str(), nullptr);
            if (resolved == nullptr)
                return {Destination::Kind::Refused, "", false, 0, errno};
            destination.target = resolved;
            std::free(resolved);
        }
        return destination;
    }
    if (isLink && !found) {
        // A link to nothing yet: the file it leads to is made as any new file is.
        const std::optional<std::string> end = DanglingLinkEnd(path);
        if (end)
            return {Destination::Kind::Temporary, *end, false, 0, 0};
    }
    if (found || isLink || !hasName)
        return {Destination::Kind::Direct, "", false, 0, 0};
    return {Destination::Kind::Temporary, path, false, 0, 0};
}

Status OutputFile::OpenTemporary(const Destination& destination)
{
    target_ = destination.target;
    if (NameTooLong(target_))
        return Fail("cannot open " + path_ + " for writing", ENAMETOOLONG);
    const size_t slash = target_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string name = target_.substr(folder.size()).substr(0, kLongestNamePart);
    // No temporary is made once the process is ending on a signal: nothing would remove it.
    const TemporaryFiles::Creation creation;
    if (!creation.allowed())
        return Fail("cannot open " + path_ + " for writing", EINTR);
    int descriptor = -1;
    int error = EEXIST;
    for (int attempt = 0; attempt < kCreateAttempts && descriptor < 0 && error == EEXIST; ++attempt) {
        temporary_ = folder + "." + name + "." + UniqueSuffix();
        descriptor = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = errno;
        // Locked for its whole life, so that another run clearing what killed runs left
        // (RemoveAbandonedTemporary) keeps it: one that took it between the create and the
        // lock has it, or removed it already, and a fresh name is tried.
        if (descriptor >= 0 && !HoldLock(descriptor)) {
            close(descriptor);
            descriptor = -1;
            error = EEXIST;
        }
    }
    if (descriptor < 0) {
        temporary_.clear();
        return Fail("cannot open " + path_ + " for writing", error);
    }
    listed_ = TemporaryFiles::Add(temporary_.c_str());
    // A replaced file's permissions carry over; a failure here leaves the usual new-file
    // mode, which is no reason to give up the export.
    if (destination.replacing)
        (void)fchmod(descriptor, destination.mode & 0777);
    // The lock lives with the open file, which this second descriptor keeps open past Finish.
    lock_ = dup(descriptor);
    file_ = fdopen(descriptor, "wb");
    if (file_ == nullptr) {
        error = errno;
        close(descriptor);
        return Fail("cannot open " + path_ + " for writing", error);
    }
    stage_ = Stage::Open;
    return Status::Ok();
}

bool OutputFile::RemoveAbandonedTemporary(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    struct stat status {};
    const bool abandoned =
        fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    const bool removed = abandoned && unlink(path.c_str()) == 0;
    close(descriptor);
    return removed;
}

Status OutputFile::OpenDirect()
{
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr)
        return Fail("cannot open " + path_ + " for writing", errno);
    stage_ = Stage::Open;
    return Status::Ok();
}

Status OutputFile::Write(const void* bytes, size_t count)
{
    if (stage_ != Stage::Open)
        return failure_;
    if (std::fwrite(bytes, 1, count, file_) != count)
        return Fail("cannot write " + path_, errno);
    return Status::Ok();
}

void OutputFile::Reserve(uint64_t bytes)
{
    if (stage_ == Stage::Open && !temporary_.empty() && bytes > 0 && bytes <= static_cast<uint64_t>(INT64_MAX))
        (void)fallocate(fileno(file_), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
}

Status OutputFile::Finish()
{
    if (stage_ != Stage::Open)
        return failure_;
    // Buffered bytes reach the file only now, so a full disk often shows here first. An
    // error met earlier by a writer using stream() has left only the stream's error flag.
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0)
        return Fail("cannot write " + path_, errno != 0 ? errno : EIO);
    const int closed = std::fclose(file_);
    const int error = errno;
    file_ = nullptr;
    if (closed != 0)
        return Fail("cannot write " + path_, error);
    stage_ = Stage::Finished;
    return Status::Ok();
}

Status OutputFile::Commit()
{
    if (stage_ != Stage::Finished)
        return failure_;
    if (!temporary_.empty()) {
        if (rename(temporary_.c_str(), target_.c_str()) != 0)
            return Fail("cannot write " + path_, errno);
        TemporaryFiles::Remove(listed_);
        listed_ = -1;
        temporary_.clear();
        ReleaseLock();
    }
    stage_ = Stage::Committed;
    failure_ = Status::Failure("the file " + path_ + " is already complete");
    return Status::Ok();
}

Status OutputFile::Close()
{
    const Status finished = Finish();
    return finished.ok() ? Commit() : finished;
}

Status OutputFile::Fail(const std::string& what, int error)
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    const bool begun = stage_ == Stage::Open || stage_ == Stage::Finished;
    const bool removed = RemoveTemporary() && begun;
    stage_ = Stage::Failed;
    failure_ = Status::Failure(what + ": " + std::strerror(error) + (removed ? " (incomplete file removed)" : ""));
    return failure_;
}

bool OutputFile::RemoveTemporary()
{
    if (temporary_.empty())
        return false;
    const bool removed = unlink(temporary_.c_str()) == 0;
    TemporaryFiles::Remove(listed_);
    listed_ = -1;
    temporary_.clear();
    ReleaseLock();
    return removed;
}
