#pragma once

#include <cstddef>
#include <string>

// Console text of one piece of work, kept aside so that work done on several threads can be
// printed in the order one thread would have printed it. While a ConsoleCapture lives, the
// console text written on its thread through WriteConsole (DiagPrintf, and DCMTK's log lines
// once RouteToolkitLogThroughConsole ran) is appended to it instead of going to standard
// error. A capture belongs to the thread that made it; a second one on the same thread takes
// the text until it ends, then the first takes it again.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // The text captured so far; the capture goes on, empty.
    std::string Take();

    // Whether a capture is alive on the calling thread.
    static bool Active();

private:
    friend void WriteConsole(const char* text, size_t length);

    std::string text_;
    ConsoleCapture* outer_;
};

// Writes length bytes of text to the calling thread's capture, or to standard error when the
// thread has none.
void WriteConsole(const char* text, size_t length);
