// A convert ended by a signal halfway through leaves the old file as it was and no
// temporary beside it, and ends by that signal; a console nobody reads any more and a file
// size limit, which would send SIGPIPE and SIGXFSZ, do not end it.
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {
// quarnel-cli convert with its standard error on a pipe that this test stops reading: once
// the pipe is full the export waits in the middle of its progress lines, its temporary
// written in part, and nothing is left to chance about when the signal comes.
class BlockedConvert {
public:
    BlockedConvert(const std::string& folder, const std::string& out, bool stream = false)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        readEnd_ = pipeEnds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        // The signals may be ignored where the tests run (nohup): the child starts with
        // their default actions.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        std::vector<std::string> arguments = {QUARNEL_CLI, "convert", folder, out};
        if (stream)
            arguments.push_back("--stream");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, QUARNEL_CLI, &actions, &attributes, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(pipeEnds[1]);
    }

    ~BlockedConvert()
    {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (readEnd_ >= 0)
            close(readEnd_);
    }

    // Reads standard error until text has come; false when the child ended first.
    bool ReadUntil(const std::string& text)
    {
        char buffer[4096];
        ssize_t got;
        while (err_.find(text) == std::string::npos && (got = read(readEnd_, buffer, sizeof buffer)) > 0)
            err_.append(buffer, static_cast<size_t>(got));
        return err_.find(text) != std::string::npos;
    }

    // Sends signal and waits (at most a minute) for the end; the signal that ended the
    // child, or 0.
    int EndBy(int signal)
    {
        if (pid_ <= 0)
            return 0;
        kill(pid_, signal);
        const std::optional<int> status = WaitForEnd();
        return status && WIFSIGNALED(*status) ? WTERMSIG(*status) : 0;
    }

    // Stops reading standard error, as a reader that has seen enough does (`| head`), and
    // waits (at most a minute) for the end; the exit status, or -1 when it did not exit.
    int CloseConsoleAndWait()
    {
        close(readEnd_);
        readEnd_ = -1;
        const std::optional<int> status = WaitForEnd();
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

private:
    // Waits (at most a minute) for the child to end and reaps it; its wait status, or nothing
    // when it did not end.
    std::optional<int> WaitForEnd()
    {
        const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        pollfd ended = {pidFd, POLLIN, 0};
        const bool done = pidFd >= 0 && poll(&ended, 1, 60000) == 1;
        if (pidFd >= 0)
            close(pidFd);
        int status = 0;
        if (!done || waitpid(pid_, &status, 0) != pid_)
            return std::nullopt;
        reaped_ = true;
        return status;
    }

    pid_t pid_ = -1;
    int readEnd_ = -1;
    bool reaped_ = false;
    std::string err_;
};

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}
}  // namespace

TEST(ConvertSignal, LeavesTheOldFileAndNoTemporary)
{
    // Pitches (0.5, 0.5, 5000): 20000 output slices of 2 x 2, so that the progress text
    // (about 300 KB) fills the pipe long before the export ends.
    TempFolder series;
    WriteSeries(series.path(), 2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 5000.0);
    // SIGQUIT's default action would dump a core of the child: none is wanted here.
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder out;
        const std::string path = out.file("v.traw3D_ss");
        std::ofstream(path) << "old";
        BlockedConvert convert(series.path(), path);
        ASSERT_TRUE(convert.ReadUntil("(0/20000)done "));
        EXPECT_EQ(convert.EndBy(signal), signal);
        EXPECT_EQ(Entries(out.path()), std::vector<std::string>{"v.traw3D_ss"});
        EXPECT_EQ(FileText(path), "old");
    }
}

TEST(ConvertSignal, AConsoleWhoseReaderHasGoneDoesNotEndTheExport)
{
    TempFolder series;
    WriteSeries(series.path(), 2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, "0.5\\0.5", 5000.0);
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "--stream" : "in memory");
        TempFolder out;
        const std::string path = out.file("v.traw3D_ss");
        std::ofstream(path) << "old";
        BlockedConvert convert(series.path(), path, stream);
        ASSERT_TRUE(convert.ReadUntil("(0/20000)done "));
        EXPECT_EQ(convert.CloseConsoleAndWait(), 0);
        EXPECT_EQ(Entries(out.path()), std::vector<std::string>{"v.traw3D_ss"});
        EXPECT_EQ(FileBytes(path).size(), 36u + 2u * 2u * 2u * 20000u);
    }
}

TEST(ConvertSignal, AFileSizeLimitFailsTheWriteAndLeavesTheOldFile)
{
    TempFolder series;
    WriteSeries(series.path(), 16, 16, ScatteredSlices(16, 16, 20));
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "--stream" : "in memory");
        TempFolder out;
        const std::string path = out.file("v.traw3D_ss");
        std::ofstream(path) << "old";
        std::vector<std::string> arguments = {"convert", series.path(), path};
        if (stream)
            arguments.push_back("--stream");
        const CliRun run = RunCliLimited("--fsize=4000", arguments);
        EXPECT_EQ(run.status, 1);
        const std::string message = "cannot write " + path + ": File too large (incomplete file removed)\n";
        ASSERT_GE(run.err.size(), message.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - message.size()), message);
        EXPECT_EQ(Entries(out.path()), std::vector<std::string>{"v.traw3D_ss"});
        EXPECT_EQ(FileText(path), "old");
    }
}
