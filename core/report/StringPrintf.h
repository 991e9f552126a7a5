#pragma once

#include <string>

// printf formatting into a string of whatever length the text needs (a pitch of 1e300
// printed with "%f" runs to 300 digits).
std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
