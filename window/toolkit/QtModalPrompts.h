#pragma once

#include "toolkit/ModalPrompts.h"

// The program's modal prompts: QMessageBox, QFileDialog, ProgressDialog and
// ChoiceTableDialog, titled "quarnel", and QDialog::exec for the other dialogs.
class QtModalPrompts : public ModalPrompts {
public:
    void ShowMessageBox(QWidget* parent, const std::string& text) override;
    std::optional<ChosenSavePath> AskSavePath(QWidget* parent, const std::vector<SaveFilter>& filters) override;
    std::optional<std::string> AskFolder(QWidget* parent) override;
    bool RunModal(QDialog& dialog) override;
    void FollowProgress(QWidget* parent, BackgroundTask& task, const DescribeProgress& describe) override;
    std::optional<size_t> ChooseRow(QWidget* parent, const ChoiceTable& choices) override;
};
