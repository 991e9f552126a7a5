#include "toolkit/QtModalPrompts.h"

#include "toolkit/BackgroundTask.h"
#include "toolkit/ChoiceTableDialog.h"
#include "toolkit/ProgressDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {
const char kProgramName[] = "quarnel";

bool AskYesNo(QWidget* parent, const QString& question)
{
    return QMessageBox::question(parent, QString::fromLatin1(kProgramName), question) == QMessageBox::Yes;
}

// The filter the dialog has selected. With the details hidden Qt gives the text as its box shows
// it, the label alone; a native dialog may give the whole filter. The first when it is neither.
// Starts dialog in start (when it is a folder still there) and offers the recent folders.
void StartIn(QFileDialog& dialog, const QString& start, const QStringList& recent)
{
    if (!start.isEmpty() && QFileInfo(start).isDir())
        dialog.setDirectory(start);
    QStringList present;
    for (const QString& folder : recent)
        if (QFileInfo(folder).isDir())
            present.append(folder);
    dialog.setHistory(present);
    QList<QUrl> places = dialog.sidebarUrls();
    for (const QString& folder : present)
        if (!places.contains(QUrl::fromLocalFile(folder)))
            places.append(QUrl::fromLocalFile(folder));
    dialog.setSidebarUrls(places);
}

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
// The path chosen in dialog, once the user has confirmed it: the file its filter's rule makes
// replaced (when it is not the path chosen), or created. Nothing on No.
std::optional<ChosenSavePath> Confirmed(QWidget* parent, const QFileDialog& dialog, const QStringList& nameFilters,
                                        const std::vector<SaveFilter>& filters, const QString& path)
{
    const ChosenSavePath chosen{QFile::encodeName(path).toStdString(), SelectedFilter(dialog, nameFilters, filters)};
    // The user must not hear that a file does not exist right before it is replaced.
    const WrittenPath& written = filters[chosen.filter].written;
    const std::string target = written ? written(chosen.path) : chosen.path;
    const QString targetPath = QFile::decodeName(target.c_str());
    if (target != chosen.path && QFileInfo::exists(targetPath)) {
        if (AskYesNo(parent, targetPath + QStringLiteral("\nThis file already exists.\nDo you want to replace it?")))
            return chosen;
        return std::nullopt;
    }
    if (QFileInfo::exists(targetPath))
        return chosen;
    // Named as it will be written, its extension and all.
    if (AskYesNo(parent, targetPath + QStringLiteral("\nThis file does not exist.\nDo you want to create it?")))
        return chosen;
    return std::nullopt;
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
    StartIn(dialog, memory_.LastSaved().isEmpty() ? memory_.LastOpened() : memory_.LastSaved(), memory_.Recent());
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString path = dialog.selectedFiles().constFirst();
        std::optional<ChosenSavePath> taken = Confirmed(parent, dialog, nameFilters, filters, path);
        if (!taken)
            continue;
        memory_.NoteSaved(QFileInfo(path).absolutePath());
        return taken;
    }
    return std::nullopt;
}

std::optional<std::string> QtModalPrompts::AskFolder(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Open a folder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    StartIn(dialog, memory_.LastOpened(), memory_.Recent());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString folder = dialog.selectedFiles().constFirst();
    memory_.NoteOpened(folder);
    return QFile::encodeName(folder).toStdString();
}

bool QtModalPrompts::RunModal(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

void QtModalPrompts::FollowProgress(QWidget* parent, BackgroundTask& task, const DescribeProgress& describe)
{
    // A task that is no longer running opens no dialog, so there is nothing to follow or dismiss.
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
