#pragma once

#include "CommandEnd.h"
#include "CommandLine.h"

#include <string>
#include <utility>

// One quarnel-cli command: its line, declared by the constructor over the command's own
// fields, and the work it does once the line was read into them.
class CliCommand {
public:
    CliCommand(std::string name, std::string summary) : line_(std::move(name), std::move(summary)) {}
    virtual ~CliCommand() = default;
    CliCommand(const CliCommand&) = delete;
    CliCommand& operator=(const CliCommand&) = delete;

    const CommandLine& line() const { return line_; }
    // Does the work on what the line read.
    virtual CommandEnd Run() = 0;

protected:
    CommandLine line_;
};
