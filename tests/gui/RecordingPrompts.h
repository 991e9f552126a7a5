#pragma once

#include "toolkit/ChoiceTableDialog.h"
#include "toolkit/ModalPrompts.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Answers every prompt at once and keeps what was asked. With echo on it also writes
// "message box: TEXT" to standard error, where a death test can read it.
class RecordingPrompts : public ModalPrompts {
public:
    void ShowMessageBox(QWidget* parent, const std::string& text) override;
    // Keeps the filters and answers savePath under filter saveFilter: a chosen path, or
    // nothing for cancel; keeps the path that filter's rule makes of it (in writtenPaths).
    std::optional<ChosenSavePath> AskSavePath(QWidget* parent, const std::vector<SaveFilter>& filters) override;
    // Counts the question and answers folderPath: a chosen folder, or nothing for cancel.
    std::optional<std::string> AskFolder(QWidget* parent) override;
    // Shows the real dialog (so that its initialisation runs), then hands it to modalScript,
    // which plays the user on its real controls and must end it: OK, Escape or the close
    // box. Without a script the dialog is rejected. A dialog left open fails the test.
    bool RunModal(QDialog& dialog) override;

    std::vector<std::string> messages;
    bool echo = false;

    std::optional<std::string> savePath;
    size_t saveFilter = 0;
    // Per question, the filters offered: label and pattern.
    std::vector<std::vector<std::pair<std::string, std::string>>> saveFilters;
    std::vector<std::string> writtenPaths;  // what the rule made of each path answered

    std::optional<std::string> folderPath;
    int folderAsks = 0;

    // Keeps describe's text of every report the task makes, runs progressScript (which may
    // cancel the task) and waits until the task has finished. A task that does not finish
    // fails the test.
    void FollowProgress(QWidget* parent, BackgroundTask& task, const DescribeProgress& describe) override;

    std::function<void(QDialog&)> modalScript;
    int modalRuns = 0;

    // Keeps the table asked, runs chooseScript and answers chosenRow: a row's index, or
    // nothing for cancel.
    std::optional<size_t> ChooseRow(QWidget* parent, const ChoiceTable& choices) override;

    std::function<void(BackgroundTask&)> progressScript;
    std::vector<std::string> progressTexts;  // describe's text of every report, in order
    int progressRuns = 0;

    std::vector<ChoiceTable> choiceTables;  // every table asked, in order
    std::function<void(const ChoiceTable&)> chooseScript;
    std::optional<size_t> chosenRow;
};
