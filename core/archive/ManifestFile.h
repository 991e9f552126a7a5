#pragma once

#include "archive/ManifestEntry.h"
#include "report/Status.h"

#include <map>
#include <mutex>
#include <string>

// The manifest of a whole-archive run: a file of ManifestLine lines, appended to as each
// series ends and never rewritten, so that it survives a crash of the run.

// The entries of the manifest at path by name, a later line replacing an earlier one of the
// same name; lines that do not parse (one cut short by a crash) are passed over. Empty when
// the file does not exist.
std::map<std::string, ManifestEntry> ReadManifest(const std::string& path);

// Appends entries to a manifest, from any thread. Each line goes out in one write and is
// forced to the disk (fsync) before Append returns: a caller that appends only after its
// outputs were renamed into place never has a line for an output that is not there.
class ManifestWriter {
public:
    ManifestWriter() = default;
    ~ManifestWriter();
    ManifestWriter(const ManifestWriter&) = delete;
    ManifestWriter& operator=(const ManifestWriter&) = delete;

    // Opens path for appending, creating it, and locks it for as long as the writer lives:
    // a second run into the same manifest (and so the same outputs) is refused with
    // "another run is writing PATH" instead of racing the first. A last line cut short by a
    // crash is ended first, so that the next line starts on a line of its own.
    Status Open(const std::string& path);
    Status Append(const ManifestEntry& entry);

private:
    Status WriteAll(const std::string& text);

    std::mutex mutex_;
    int fd_ = -1;
    std::string path_;
};
