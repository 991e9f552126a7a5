/*
 * Hands a call's captured text back, copying it to standard error when verbose.
 */
#include "QuietConsole.h"

#include <cstdio>

QuietConsole::QuietConsole(bool verbose) : verbose_(verbose) {}

std::string QuietConsole::Take()
{
    std::string text = capture_.Take();
    if (verbose_)
        std::fwrite(text.data(), 1, text.size(), stderr);
    return text;
}

std::string LastLine(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '\n')
        --end;
    // For "a\nb\n\n" end is 3 and the break found is at 1, so "b" is returned.
    const size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}
