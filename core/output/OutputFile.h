#pragma once

#include "report/Status.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// A file written from start to end through a buffered stream, every write, the flush and the
// close checked, and put in place only once complete.
//
// When the path names a regular file (also through a link) or nothing yet (also a link to
// nothing: the file it leads to), the bytes go to a new temporary file in the target's folder, ".NAME.XXXXXX", created exclusively with the
// mode a new file gets (0666 less the umask) or, replacing a file, that file's permission
// bits (not its owner; a file this process may not write is refused, as a stream would
// refuse it). Commit() renames it over the target, so until then an old file is
// untouched, and on any failure, on destruction before Commit, and on SIGINT, SIGTERM or
// SIGHUP where the program removes TemporaryFiles, the temporary is removed.
// The data is not forced to the disk (no fsync): the outputs can be made again from their
// source, and forcing hundreds of megabytes costs as much again as writing them.
//
// A target whose name the folder's file system cannot hold fails to open, before anything
// is written, so that a file committed before it (the data of a header) is not put in place.
//
// Anything else is written directly, as a stream opened with "wb" would: a device such as
// /dev/full or a FIFO (also through a link) is never removed or replaced by a regular file,
// a directory fails to open.
//
// After a failure every further call fails with the same message; a write failure that
// removed a temporary says "(incomplete file removed)".
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Status Open(const std::string& path);
    Status Write(const void* bytes, size_t count);
    // Tells the file system how many bytes the file will hold, so that it sets their blocks
    // aside in one step instead of block by block as the writes come (a third of the time of
    // writing hundreds of megabytes); the size stays that of the bytes written. Only a
    // hint: where it cannot be given (a device, a file system without it, no room yet),
    // nothing changes and the writes report what they meet.
    void Reserve(uint64_t bytes);
    // Flushes and closes: every byte is in the file (in the temporary until Commit).
    Status Finish();
    // Puts the finished file in place of the target; two files finished first and then
    // committed one after the other replace an old pair only when both are complete.
    Status Commit();
    // Finish, then Commit.
    Status Close();

    // The stream itself, for writers that write through a FILE* of their own (libpng);
    // Finish notices an error they met. Null unless the file is open.
    std::FILE* stream() const { return stage_ == Stage::Open ? file_ : nullptr; }

    // The folder where Open(path) would write its temporary (ending in "/", or "." for the
    // current folder), so that its file system's free space can be checked first; nothing
    // when path would be written directly or cannot be opened.
    static std::optional<std::string> FolderOfTemporary(const std::string& path);

    // Removes path, a temporary an OutputFile wrote, unless its writer still has it (each
    // writer holds a lock on its temporary until it is renamed or removed; the system lets go
    // of a killed one's); returns whether it was removed. Another run into the same folder
    // may be writing it.
    static bool RemoveAbandonedTemporary(const std::string& path);

private:
    // Where Open(path) puts the bytes: a temporary that replaces target (keeping mode when
    // replacing a file), the path itself, or nowhere (error).
    struct Destination {
        enum class Kind { Temporary, Direct, Refused };
        Kind kind;
        std::string target;
        bool replacing;
        mode_t mode;
        int error;
    };

    static Destination DestinationOf(const std::string& path);
    Status OpenTemporary(const Destination& destination);
    Status OpenDirect();
    Status Fail(const std::string& what, int error);
    bool RemoveTemporary();  // whether there was one and it is gone now
    void ReleaseLock();

    enum class Stage { NotOpen, Open, Finished, Committed, Failed };

    Stage stage_ = Stage::NotOpen;
    std::FILE* file_ = nullptr;
    std::string path_;       // as given: messages name it
    std::string target_;     // what Commit replaces: path_, or the file a link leads to
    std::string temporary_;  // empty for a direct write
    int listed_ = -1;        // the temporary's slot in TemporaryFiles
    int lock_ = -1;          // a descriptor of the temporary holding its lock, open until it is gone or in place
    Status failure_ = Status::Failure("no file is open");
};
