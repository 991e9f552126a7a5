#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class BackgroundTask;
struct ChoiceTable;
class QDialog;
class QWidget;

// The modal questions the window asks the user, and the modal run of its other dialogs.
// The program uses QtModalPrompts; tests hand the window a double that answers at once, so
// that nothing modal blocks them.
class ModalPrompts {
public:
    using DescribeProgress = std::function<std::string(int64_t done, int64_t total)>;
    // The path a write to the chosen path puts its file at (an extension appended, say).
    using WrittenPath = std::function<std::string(const std::string& chosen)>;

    virtual ~ModalPrompts() = default;

    // A modal box titled with the program's name, showing text with one OK button;
    // returns when it is closed.
    virtual void ShowMessageBox(QWidget* parent, const std::string& text) = 0;

    // A modal save dialog offering one filter, shown as filterLabel and matching
    // filterPattern, with no default extension and no initial name. When written (the chosen
    // path itself if empty) makes the path of an existing file, a Yes/No question asks
    // whether to replace that file; otherwise a chosen file that does not exist yet is
    // confirmed with a Yes/No question. No returns to the dialog. Returns the chosen full
    // path, or nothing when the user cancels.
    virtual std::optional<std::string> AskSavePath(QWidget* parent, const std::string& filterLabel,
                                                   const std::string& filterPattern,
                                                   const WrittenPath& written = WrittenPath()) = 0;

    // A modal folder chooser (the desktop's own where there is one). Returns the chosen
    // folder's full path, or nothing when the user cancels.
    virtual std::optional<std::string> AskFolder(QWidget* parent) = 0;

    // Shows dialog modally until the user ends it; true when it ended with OK (accepted).
    virtual bool RunModal(QDialog& dialog) = 0;

    // A modal progress dialog over task, which the caller has started: a line of text
    // (describe of the last report), a bar, and a Cancel button that cancels the task.
    // Returns once the task has finished: its worker joined, its status() set.
    virtual void FollowProgress(QWidget* parent, BackgroundTask& task, const DescribeProgress& describe) = 0;

    // A modal ChoiceTableDialog over choices, titled with the program's name. Returns the
    // index of the row the user took, or nothing when they cancel.
    virtual std::optional<size_t> ChooseRow(QWidget* parent, const ChoiceTable& choices) = 0;
};
