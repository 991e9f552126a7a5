#pragma once

#include "report/ConsoleCapture.h"

#include <string>

// The console of a call from Python: the core's lines (and the toolkit's, which go with them)
// are kept from standard error unless the caller asked for them (verbose), and are there to
// tell a failure by. Lives on the thread that does the work.
class QuietConsole {
public:
    explicit QuietConsole(bool verbose);
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

    // The text so far; written to standard error as well when verbose.
    std::string Take();

private:
    bool verbose_;
    ConsoleCapture capture_;
};

// The last line of text that is not empty, without its line end.
std::string LastLine(const std::string& text);
