#include "report/DiagPrintf.h"

#include <cstdarg>
#include <cstdio>

void DiagPrintf(const char* format, ...)
{
    char buffer[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s", buffer);
}
