/*
 * Stands in for the user at prompts: the test sets the answers beforehand and reads what was asked
 * afterwards. Dialogs and tasks are real, and an optional script acts on them before the call
 * returns. A dialog left open, or a task still running after a minute's wait, becomes a test
 * failure instead of a hang.
 */
#include "tests/gui/RecordingPrompts.h"

#include "toolkit/BackgroundTask.h"

#include <QDialog>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>

void RecordingPrompts::ShowMessageBox(QWidget*, const std::string& text)
{
    messages.push_back(text);
    if (echo)
        std::fprintf(stderr, "message box: %s", text.c_str());
}

std::optional<ChosenSavePath> RecordingPrompts::AskSavePath(QWidget*, const std::vector<SaveFilter>& filters)
{
    saveFilters.emplace_back();
    for (const SaveFilter& filter : filters)
        saveFilters.back().emplace_back(filter.label, filter.pattern);
    if (!savePath)
        return std::nullopt;
    // at() throws when saveFilter is beyond the filters offered.
    const WrittenPath& written = filters.at(saveFilter).written;
    writtenPaths.push_back(written ? written(*savePath) : *savePath);
    return ChosenSavePath{*savePath, saveFilter};
}

std::optional<std::string> RecordingPrompts::AskFolder(QWidget*)
{
    ++folderAsks;
    return folderPath;
}

bool RecordingPrompts::RunModal(QDialog& dialog)
{
    ++modalRuns;
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (modalScript)
        modalScript(dialog);
    else
        dialog.reject();
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the script left the modal dialog open";
        dialog.reject();
    }
    return dialog.result() == QDialog::Accepted;
}

void RecordingPrompts::FollowProgress(QWidget*, BackgroundTask& task, const DescribeProgress& describe)
{
    ++progressRuns;
    // Made before the script runs, since wait() sees only later signals: a task that ends inside
    // the script is already counted here.
    QSignalSpy ended(&task, &BackgroundTask::finished);
    const QMetaObject::Connection reports = QObject::connect(
        &task, &BackgroundTask::progressed, [this, &describe](qint64 done, qint64 total) {
            progressTexts.push_back(describe(done, total));
        });
    if (progressScript)
        progressScript(task);
    if (task.Running() && ended.isEmpty() && !ended.wait(60000))
        ADD_FAILURE() << "the task did not finish";
    // The lambda holds describe by reference, so no report may reach it after the return.
    QObject::disconnect(reports);
}

std::optional<size_t> RecordingPrompts::ChooseRow(QWidget*, const ChoiceTable& choices)
{
    choiceTables.push_back(choices);
    if (chooseScript)
        chooseScript(choices);
    return chosenRow;
}
