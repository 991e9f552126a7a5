/*
 * Runs the program as a child process and returns its exit status and both output streams. The
 * streams go to files in a temporary folder rather than pipes, so a child with much output cannot
 * block on a full pipe while the parent waits.
 */
#include "tests/cli/CliProcess.h"

#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace {
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
}  // namespace

CliRun RunCli(const std::vector<std::string>& arguments)
{
    TempFolder streams;
    const std::string outPath = streams.file("out");
    const std::string errPath = streams.file("err");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> command = {QUARNEL_CLI};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // These pointers lead into command's strings, so command must not change until the spawn is
    // done.
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    CliRun run;
    pid_t child = 0;
    if (posix_spawn(&child, QUARNEL_CLI, &actions, nullptr, argv.data(), environ) == 0) {
        int wstatus = 0;
        waitpid(child, &wstatus, 0);
        // If the spawn fails or a signal ends the child, status keeps CliRun's initial value.
        if (WIFEXITED(wstatus))
            run.status = WEXITSTATUS(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadWhole(outPath);
    run.err = ReadWhole(errPath);
    return run;
}
