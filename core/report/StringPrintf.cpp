/*
 * Formats twice: a first pass without a buffer measures the text and a second writes it, each with
 * its own va_list because a pass uses its list up.
 */
#include "report/StringPrintf.h"

#include <cstdarg>
#include <cstdio>

std::string StringPrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}
