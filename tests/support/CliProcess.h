#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a finished quarnel-cli run left behind.
struct CliRun {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs the built quarnel-cli with arguments and waits for it.
CliRun RunCli(const std::vector<std::string>& arguments);

// The same with the process's address space limited to addressSpaceBytes (by util-linux's
// prlimit), so that what does not fit fails as it would on a smaller machine.
CliRun RunCliWithin(size_t addressSpaceBytes, const std::vector<std::string>& arguments);

// The same under the resource limit that prlimit's option limit sets (e.g. "--fsize=1000").
CliRun RunCliLimited(const std::string& limit, const std::vector<std::string>& arguments);

// The same in a mount namespace of its own where folder is a fresh file system of bytes (a
// tmpfs): a small disk. Its out ends with a line "NAME SIZE" for each file the run left in
// folder (gone with the namespace). Status kNoSmallDisk when it cannot be made (mounting takes root).
constexpr int kNoSmallDisk = 77;
CliRun RunCliOnSmallDisk(const std::string& folder, size_t bytes, const std::vector<std::string>& arguments);
