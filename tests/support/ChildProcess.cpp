/*
 * Starts a program with its output going to files in a fresh temporary folder, waits for it with a
 * time limit and removes what it leaves behind. The constructor sets pid_ and pidFd_, Wait polls
 * pidFd_ and notes in reaped_ that the exit status was collected, and the destructor reads all
 * three to decide what is left to end and close. RunToEnd wraps that whole cycle in one call.
 */
#include "tests/support/ChildProcess.h"

#include "tests/support/Files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        // The name ends at the first '=', so A=b=c is looked up as A. An inherited entry named in
        // changes is dropped here and added again below unless its new value is empty.
        if (changes.count(variable.substr(0, variable.find('='))) == 0)
            merged.push_back(variable);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty())
            merged.push_back(name + "=" + value);
    return merged;
}

// The pointers lead into texts, which must outlive them unchanged; the closing null marks the end
// of the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::map<std::string, std::string>& environment, int passedFd)
{
    char folderTemplate[] = "/tmp/quarnel-child-XXXXXX";
    // Without a folder pid_ stays -1, so started() is false and Wait returns nothing at once.
    if (mkdtemp(folderTemplate) == nullptr)
        return;
    folder_ = folderTemplate;
    outPath_ = folder_ + "/out";
    errPath_ = folder_ + "/err";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (passedFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, passedFd, 3);
    std::vector<std::string> arguments = command;
    std::vector<std::string> variables = MergedEnvironment(environment);
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(variables);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // A pidfd becomes readable when its process ends, which lets Wait use poll's time limit;
    // waitpid has none.
    if (pid_ > 0)
        pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !reaped_) {
        // Asked first, so that a server removes its sockets and lock files.
        kill(pid_, SIGTERM);
        // Wait also returns nothing for a child that the signal ended, but has reaped it by then.
        // Checking reaped_ avoids killing a pid the system may have given to another process.
        if (!Wait(std::chrono::seconds(10)) && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    if (pidFd_ >= 0)
        close(pidFd_);
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit)
{
    if (pid_ <= 0 || reaped_ || pidFd_ < 0)
        return std::nullopt;
    pollfd ended = {pidFd_, POLLIN, 0};
    if (poll(&ended, 1, static_cast<int>(limit.count())) != 1)
        return std::nullopt;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_)
        return std::nullopt;
    reaped_ = true;
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

std::string ChildProcess::out() const
{
    return FileText(outPath_);
}

std::string ChildProcess::err() const
{
    return FileText(errPath_);
}

std::optional<std::string> RunToEnd(const std::vector<std::string>& command,
                                    const std::map<std::string, std::string>& environment,
                                    std::chrono::milliseconds limit)
{
    ChildProcess child(command, environment);
    // An empty optional differs from 0 too, so a timeout or a death by signal fails like a nonzero
    // status.
    if (child.Wait(limit) != 0)
        return std::nullopt;
    return child.out();
}

bool OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}
