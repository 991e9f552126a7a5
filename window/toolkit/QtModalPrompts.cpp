#include "toolkit/QtModalPrompts.h"

#include "toolkit/BackgroundTask.h"
#include "toolkit/ChoiceTableDialog.h"
#include "toolkit/ProgressDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
const char kProgramName[] = "quarnel";

bool AskYesNo(QWidget* parent, const QString& question)
{
    return QMessageBox::question(parent, QString::fromLatin1(kProgramName), question) == QMessageBox::Yes;
}

// The filter the dialog has selected. With the details hidden Qt gives the text as its box shows
// it, the label alone; a native dialog may give the whole filter. The first when it is neither.
size_t SelectedFilter(const QFileDialog& dialog, const QStringList& nameFilters, const std::vector<SaveFilter>& filters)
{
    const QString selected = dialog.selectedNameFilter().trimmed();
    for (size_t k = 0; k < filters.size(); ++k) {
        if (selected == nameFilters[static_cast<qsizetype>(k)] ||
            selected == QString::fromLocal8Bit(filters[k].label.c_str()).trimmed())
            return k;
    }
    return 0;
}
}  // namespace

void QtModalPrompts::ShowMessageBox(QWidget* parent, const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kProgramName), QString::fromLocal8Bit(text.c_str()),
                    QMessageBox::Ok, parent);
    box.exec();
}

std::optional<ChosenSavePath> QtModalPrompts::AskSavePath(QWidget* parent, const std::vector<SaveFilter>& filters)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt takes the pattern from the filter's last parentheses; with the details hidden the
    // user sees the label as it is, parentheses and all.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList nameFilters;
    for (const SaveFilter& filter : filters)
        nameFilters.append(QString::fromLocal8Bit((filter.label + " (" + filter.pattern + ")").c_str()));
    dialog.setNameFilters(nameFilters);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString path = dialog.selectedFiles().constFirst();
        const ChosenSavePath chosen{QFile::encodeName(path).toStdString(), SelectedFilter(dialog, nameFilters, filters)};
        // The user must not hear that a file does not exist right before it is replaced.
        const WrittenPath& written = filters[chosen.filter].written;
        const std::string target = written ? written(chosen.path) : chosen.path;
        const QString targetPath = QFile::decodeName(target.c_str());
        if (target != chosen.path && QFileInfo::exists(targetPath)) {
            if (AskYesNo(parent, targetPath + QStringLiteral("\nThis file already exists.\nDo you want to replace it?")))
                return chosen;
            continue;
        }
        if (QFileInfo::exists(targetPath))
            return chosen;
        // Named as it will be written, its extension and all.
        if (AskYesNo(parent, targetPath + QStringLiteral("\nThis file does not exist.\nDo you want to create it?")))
            return chosen;
    }
    return std::nullopt;
}

std::optional<std::string> QtModalPrompts::AskFolder(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Open a folder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

bool QtModalPrompts::RunModal(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

void QtModalPrompts::FollowProgress(QWidget* parent, BackgroundTask& task, const DescribeProgress& describe)
{
    if (!task.Running())
        return;
    ProgressDialog dialog(task, describe, parent);
    dialog.setWindowTitle(QString::fromLatin1(kProgramName));
    dialog.exec();
}

std::optional<size_t> QtModalPrompts::ChooseRow(QWidget* parent, const ChoiceTable& choices)
{
    ChoiceTableDialog dialog(choices, parent);
    dialog.setWindowTitle(QString::fromLatin1(kProgramName));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.SelectedRow();
}
