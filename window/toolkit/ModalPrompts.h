#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class BackgroundTask;
struct ChoiceTable;
class QDialog;
class QWidget;

// The path a write to the chosen path puts its file at (an extension appended, say).
using WrittenPath = std::function<std::string(const std::string& chosen)>;

// One filter of a save dialog: shown as label, matching pattern ("*.a *.b"), and the path a
// write under it puts its file at (the chosen path itself when empty).
struct SaveFilter {
    std::string label;
    std::string pattern;
    WrittenPath written;
};

// What the user chose in a save dialog: the full path, and the index of the filter selected.
struct ChosenSavePath {
    std::string path;
    size_t filter = 0;
};

// The modal questions the window asks the user, and the modal run of its other dialogs.
// The program uses QtModalPrompts; tests hand the window a double that answers at once, so
// that nothing modal blocks them.
class ModalPrompts {
public:
    using DescribeProgress = std::function<std::string(int64_t done, int64_t total)>;

    virtual ~ModalPrompts() = default;

    // A modal box titled with the program's name, showing text with one OK button;
    // returns when it is closed.
    virtual void ShowMessageBox(QWidget* parent, const std::string& text) = 0;

    // A modal save dialog offering filters, the first selected, each shown as its label, with
    // no default extension and no initial name. When the selected filter's written rule makes
    // the path of an existing file other than the one chosen, a Yes/No question asks whether
    // to replace that file; otherwise a file to be written that does not exist yet is confirmed
    // with a Yes/No question naming it as it will be written. No returns to the dialog. Returns the chosen full path and filter, or
    // nothing when the user cancels.
    virtual std::optional<ChosenSavePath> AskSavePath(QWidget* parent, const std::vector<SaveFilter>& filters) = 0;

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
