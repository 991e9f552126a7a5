#pragma once

// Writes printf-formatted text to the console (standard error, or the thread's ConsoleCapture),
// adding nothing, not even a line end. Texts longer than 2047 characters are cut.
void DiagPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
