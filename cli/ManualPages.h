#pragma once

#include <string>

// The manual pages quarnel-cli(1) and quarnel(1), in man(7) roff, made from the commands'
// declarations (their synopses, summaries and options) and the exit status table, so that
// they say what --help says. date is the page's date ("2027-01-04"), version the program's.
std::string CliManualPage(const std::string& version, const std::string& date);
std::string WindowManualPage(const std::string& version, const std::string& date);
