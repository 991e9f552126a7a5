#include "tests/gui/RecordingPrompts.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <cstdio>

void RecordingPrompts::ShowMessageBox(QWidget*, const std::string& text)
{
    messages.push_back(text);
    if (echo)
        std::fprintf(stderr, "message box: %s", text.c_str());
}

std::optional<std::string> RecordingPrompts::AskSavePath(QWidget*, const std::string& filterLabel,
                                                         const std::string& filterPattern)
{
    saveFilters.emplace_back(filterLabel, filterPattern);
    return savePath;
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
