#include "CommandEnd.h"

#include <utility>

CommandEnd::CommandEnd(ExitStatus status, std::string problem) : status_(status), usageProblem_(std::move(problem))
{
}

CommandEnd UsageError(std::string problem)
{
    return CommandEnd(kExitUsage, std::move(problem));
}
