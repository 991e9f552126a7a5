#pragma once

#include <string>
#include <vector>

// What a child process took: its wall time in seconds (negative when it could not be
// started or did not exit with status 0), its peak resident memory in MiB and its context
// switches (voluntary and not).
struct ProcessRun {
    double seconds = -1.0;
    double peakMiB = 0.0;
    long contextSwitches = 0;
};

// command as posix_spawn takes it: pointers into its strings, null at the end.
std::vector<char*> ArgumentVector(const std::vector<std::string>& command);

// Runs command with its output thrown away.
ProcessRun RunProcess(const std::vector<std::string>& command);

double ProcessSeconds(const std::vector<std::string>& command);

// "taskset -c LIST" for the first count of the cores this process may use (0: all of them),
// to put before a command.
std::vector<std::string> OnCores(int count);
