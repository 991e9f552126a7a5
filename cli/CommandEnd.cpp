#include "CommandEnd.h"

#include <cstdio>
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
    if (!status.printed())
        std::fprintf(stderr, "%s%s\n", origin == Origin::Cli ? "quarnel-cli: " : "", status.message().c_str());
    return kExitFailure;
}
