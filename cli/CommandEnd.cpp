#include "CommandEnd.h"

#include "report/ConsoleCapture.h"

#include <utility>

CommandEnd::CommandEnd(ExitStatus status, std::string problem) : status_(status), usageProblem_(std::move(problem))
{
}

CommandEnd UsageError(std::string problem)
{
    return CommandEnd(kExitUsage, std::move(problem));
}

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
