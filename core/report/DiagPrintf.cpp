/*
 * Formats into a fixed stack buffer and hands WriteConsole the length actually stored, which for a
 * cut text is less than vsnprintf returns.
 */
#include "report/DiagPrintf.h"

#include "report/ConsoleCapture.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void DiagPrintf(const char* format, ...)
{
    char buffer[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    WriteConsole(buffer, std::strlen(buffer));
}
