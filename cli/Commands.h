#pragma once

#include <string>
#include <vector>

// Exit statuses of quarnel-cli.
enum ExitStatus { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

// Each command takes the arguments after its name and returns the exit status.
int RunInfo(const std::vector<std::string>& arguments);
int RunRender(const std::vector<std::string>& arguments);
int RunPhantom(const std::vector<std::string>& arguments);
