#pragma once

#include <string>
#include <vector>

// Runs quarnel-cli on arguments (those after the program's name): the first names the
// command, or is --help or --version. Returns the exit status.
int RunQuarnelCli(const std::vector<std::string>& arguments);
