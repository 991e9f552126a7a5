/*
 * Spawns a command as a child, waits for it to end, and takes its wall time from a steady clock
 * and its peak memory and context switches from the kernel's accounting.
 */
#include "ProcessRun.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

extern char** environ;

std::vector<char*> ArgumentVector(const std::vector<std::string>& command)
{
    // The pointers borrow the strings' storage, so command must outlive the returned vector and
    // stay unmodified while it is used.
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    return arguments;
}

ProcessRun RunProcess(const std::vector<std::string>& command)
{
    std::vector<char*> arguments = ArgumentVector(command);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = -1;
    struct rusage usage = {};
    // posix_spawnp looks a bare program name up in PATH. wait4 is reached only after a successful
    // spawn, and it reports the usage of this child alone, where getrusage would mix in children
    // that ran earlier.
    const bool ran = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0 &&
                     wait4(child, &status, 0, &usage) == child;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    ProcessRun run;
    if (ran && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.seconds = elapsed.count();
        run.peakMiB = usage.ru_maxrss / 1024.0;  // ru_maxrss is in KiB
        run.contextSwitches = usage.ru_nvcsw + usage.ru_nivcsw;
    }
    return run;
}

double ProcessSeconds(const std::vector<std::string>& command)
{
    return RunProcess(command).seconds;
}

std::vector<std::string> OnCores(int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::string list;
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && (count == 0 || taken < count); ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        // With cores 2, 3 and 6 allowed, a count of 2 gives "2,3"; a count above the number
        // allowed lists them all.
        list += (list.empty() ? "" : ",") + std::to_string(cpu);
        ++taken;
    }
    return {"taskset", "-c", list};
}
