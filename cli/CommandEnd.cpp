/*
 * Defines how a command's outcome becomes an exit status and who prints its message. An ordinary
 * failure is printed here by ExitStatusFor, while a usage error only carries its text in the
 * CommandEnd for the program to print.
 */
#include "CommandEnd.h"

#include "report/ConsoleCapture.h"

#include <utility>

const std::vector<ExitStatusMeaning>& ExitStatusMeanings()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<ExitStatusMeaning> meanings = {
        {kExitSuccess, "success", "The command did what it was asked."},
        {kExitFailure, "a load or a write failed",
         "The load failed or was refused (no series under the path, too few slice files, slices of different"
         " sizes, no slice that could be read, not enough memory), the export was refused (a voxel pitch that is"
         " zero, negative or not finite, a grid too large, rescaled values of slices with different rescales), or"
         " an output file could not be opened or written (an incomplete file is removed)."},
        {kExitUsage, "a usage error",
         "An unknown command or option, missing or extra arguments, an empty path, a bad option value, or a path"
         " holding several series without --series; the problem is named on the first line of standard error,"
         " the usage below it."},
    };
    return meanings;
}

// Private, so that outside code gets an end with a problem text only through UsageError, which
// pairs it with kExitUsage.
CommandEnd::CommandEnd(ExitStatus status, std::string problem) : status_(status), usageProblem_(std::move(problem))
{
}

CommandEnd UsageError(std::string problem)
{
    return CommandEnd(kExitUsage, std::move(problem));
}

// Never gives kExitUsage. A status already printed is not written again, so that each failure
// shows once.
ExitStatus ExitStatusFor(const Status& status, Origin origin)
{
    if (status.ok())
        return kExitSuccess;
    if (!status.printed()) {
        // Through the console, so that a whole archive's run keeps it in the series' log.
        const std::string line = (origin == Origin::Cli ? "quarnel-cli: " : "") + status.message() + "\n";
        WriteConsole(line.c_str(), line.size());
    }
    return kExitFailure;
}
