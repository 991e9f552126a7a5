/*
 * Captures on one thread form a stack: a thread-local pointer names the innermost, each
 * constructor saves the one before it and each destructor puts that back, so captures must end in
 * reverse order.
 */
#include "report/ConsoleCapture.h"

#include <cstdio>
#include <utility>

namespace {
thread_local ConsoleCapture* current = nullptr;
}  // namespace

ConsoleCapture::ConsoleCapture() : outer_(current)
{
    current = this;
}

ConsoleCapture::~ConsoleCapture()
{
    current = outer_;
}

std::string ConsoleCapture::Take()
{
    return std::exchange(text_, std::string());
}

bool ConsoleCapture::Active()
{
    return current != nullptr;
}

void WriteConsole(const char* text, size_t length)
{
    if (current != nullptr)
        current->text_.append(text, length);
    else
        std::fwrite(text, 1, length, stderr);
}
