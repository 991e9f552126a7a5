#pragma once

#include <string>
#include <vector>

// Exit statuses of quarnel-cli.
enum ExitStatus { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

// Runs quarnel-cli on arguments (those after the program's name): the first names the
// command, or is --help or --version. Returns the exit status.
int RunQuarnelCli(const std::vector<std::string>& arguments);

// Prints "quarnel-cli: <problem>" and the usage line of every command on standard error;
// returns kExitUsage.
int UsageError(const std::string& problem);
