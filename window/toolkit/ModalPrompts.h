#pragma once

#include <optional>
#include <string>

class QDialog;
class QWidget;

// The modal questions the window asks the user, and the modal run of its other dialogs.
// The program uses QtModalPrompts; tests hand the window a double that answers at once, so
// that nothing modal blocks them.
class ModalPrompts {
public:
    virtual ~ModalPrompts() = default;

    // A modal box titled with the program's name, showing text with one OK button;
    // returns when it is closed.
    virtual void ShowMessageBox(QWidget* parent, const std::string& text) = 0;

    // A modal save dialog offering one filter, shown as filterLabel and matching
    // filterPattern, with no default extension, no initial name and no question before
    // overwriting; a chosen file that does not exist yet is confirmed with a Yes/No
    // question first (No returns to the dialog). Returns the chosen full path, or nothing
    // when the user cancels.
    virtual std::optional<std::string> AskSavePath(QWidget* parent, const std::string& filterLabel,
                                                   const std::string& filterPattern) = 0;

    // Shows dialog modally until the user ends it; true when it ended with OK (accepted).
    virtual bool RunModal(QDialog& dialog) = 0;
};
