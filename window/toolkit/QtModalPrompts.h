#pragma once

#include "toolkit/FolderMemory.h"
#include "toolkit/ModalPrompts.h"

#include <utility>

// The program's modal prompts: QMessageBox, QFileDialog, ProgressDialog and
// ChoiceTableDialog, titled "quarnel", and QDialog::exec for the other dialogs. The file
// dialogs start in the folder last chosen for their kind (Open, Save; a save dialog with none
// yet where a folder was last opened) and offer the recent folders, which memory keeps.
class QtModalPrompts : public ModalPrompts {
public:
    explicit QtModalPrompts(FolderMemory memory = FolderMemory()) : memory_(std::move(memory)) {}

    void ShowMessageBox(QWidget* parent, const std::string& text) override;
    std::optional<ChosenSavePath> AskSavePath(QWidget* parent, const std::vector<SaveFilter>& filters) override;
    std::optional<std::string> AskFolder(QWidget* parent) override;
    bool RunModal(QDialog& dialog) override;
    void FollowProgress(QWidget* parent, BackgroundTask& task, const DescribeProgress& describe) override;
    std::optional<size_t> ChooseRow(QWidget* parent, const ChoiceTable& choices) override;

private:
    FolderMemory memory_;
};
