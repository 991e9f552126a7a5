#pragma once

#include "report/Status.h"

#include <string>
#include <vector>

// Exit statuses of quarnel-cli.
enum ExitStatus { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

// What an exit status means: in a few words for the help ("a usage error"), and at length for
// the manual page.
struct ExitStatusMeaning {
    ExitStatus status;
    std::string brief;
    std::string detail;
};
// Every exit status, lowest first.
const std::vector<ExitStatusMeaning>& ExitStatusMeanings();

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

// Whose step failed. The core's lines are the window's console lines and print as they are;
// the CLI's own steps (render's picture and PNG, the demo series) speak as the program does
// in a usage error: "quarnel-cli: <message>".
enum class Origin { Core, Cli };

// The one way a step's outcome ends a command: kExitSuccess when it went well; otherwise
// kExitFailure, after its message on standard error unless the step printed its line already
// (Status::printed()).
ExitStatus ExitStatusFor(const Status& status, Origin origin);
