#pragma once

#include "shell/ModalPrompts.h"

#include <string>
#include <vector>

// Answers every prompt at once and keeps the texts of the message boxes. With echo on it
// also writes "message box: TEXT" to standard error, where a death test can read it.
class RecordingPrompts : public ModalPrompts {
public:
    void ShowMessageBox(QWidget* parent, const std::string& text) override;
    // Cancels: the save dialog's answers belong to the export's tests.
    std::optional<std::string> AskSavePath(QWidget* parent, const std::string& filter) override;

    std::vector<std::string> messages;
    bool echo = false;
};
