#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// A program run as a child process, its standard output and error going to files. The
// environment is this process's with the given variables changed (an empty value removes
// one). A child still running when this is destroyed is asked to end (SIGTERM), killed if it
// does not within 10 s, and reaped.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                 int passedFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The file that receives the child's standard error, as it writes it.
    const std::string& errPath() const { return errPath_; }
    // Waits for the end at most for limit; the exit status, or nothing when the child did
    // not exit normally or did not end in time.
    std::optional<int> Wait(std::chrono::milliseconds limit);
    std::string out() const;
    std::string err() const;

private:
    pid_t pid_ = -1;
    int pidFd_ = -1;
    bool reaped_ = false;
    std::string outPath_;
    std::string errPath_;
    std::string folder_;
};

// Runs command to its end (at most limit) and returns its standard output, or nothing when
// it failed or took too long.
std::optional<std::string> RunToEnd(const std::vector<std::string>& command,
                                    const std::map<std::string, std::string>& environment,
                                    std::chrono::milliseconds limit);

// Whether an executable of that name is on PATH.
bool OnPath(const std::string& name);
