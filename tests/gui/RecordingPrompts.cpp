#include "tests/gui/RecordingPrompts.h"

#include <cstdio>

void RecordingPrompts::ShowMessageBox(QWidget*, const std::string& text)
{
    messages.push_back(text);
    if (echo)
        std::fprintf(stderr, "message box: %s", text.c_str());
}

std::optional<std::string> RecordingPrompts::AskSavePath(QWidget*, const std::string&)
{
    return std::nullopt;
}
