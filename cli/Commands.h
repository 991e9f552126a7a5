#pragma once

#include "CliCommand.h"

#include <memory>
#include <string>
#include <vector>

// Runs quarnel-cli on arguments (those after the program's name): the first names the
// command, or is --help or --version. Returns the exit status.
int RunQuarnelCli(const std::vector<std::string>& arguments);

// Every command, in the order the usage names them: what their lines declare is also the
// manual page and the shell completion.
std::vector<std::unique_ptr<CliCommand>> MakeCommands();
