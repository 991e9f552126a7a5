#pragma once

#include <string>

// Exit statuses of quarnel-cli.
enum ExitStatus { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

// How a command's run ended: an exit status, every line of it printed; or a problem with the
// line that only the loaded series shows (a clip box beyond it), left for the program to print
// with its usage line, which names every command.
class CommandEnd {
public:
    // kExitSuccess or kExitFailure; a usage problem comes from UsageError.
    CommandEnd(ExitStatus status) : status_(status) {}

    ExitStatus status() const { return status_; }
    // The problem, when status() is kExitUsage.
    const std::string& usageProblem() const { return usageProblem_; }

    friend CommandEnd UsageError(std::string problem);

private:
    CommandEnd(ExitStatus status, std::string problem);

    ExitStatus status_;
    std::string usageProblem_;
};

// kExitUsage with problem, printed by the program as "quarnel-cli: <problem>" and its usage line.
CommandEnd UsageError(std::string problem);
