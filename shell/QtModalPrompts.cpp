/*
 * Runs modal Qt dialogs that block until the user answers; incoming text is read in the local
 * 8-bit encoding, and a chosen path goes back in the encoding QFile uses for file names.
 */
#include "shell/QtModalPrompts.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
const char kProgramName[] = "quarnel";
}

void QtModalPrompts::ShowMessageBox(QWidget* parent, const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kProgramName), QString::fromLocal8Bit(text.c_str()),
                    QMessageBox::Ok, parent);
    box.exec();
}

std::optional<std::string> QtModalPrompts::AskSavePath(QWidget* parent, const std::string& filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromLocal8Bit(filter.c_str()));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Answering No below opens the same dialog again. Cancelling it, or accepting with nothing
    // selected, ends the loop with nullopt.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString path = dialog.selectedFiles().constFirst();
        // An existing file is taken without a question, since the dialog's own overwrite prompt is
        // off.
        if (QFileInfo::exists(path))
            return QFile::encodeName(path).toStdString();
        const QString question = path + QStringLiteral("\nThis file does not exist.\nDo you want to create it?");
        if (QMessageBox::question(parent, QString::fromLatin1(kProgramName), question) == QMessageBox::Yes)
            return QFile::encodeName(path).toStdString();
    }
    return std::nullopt;
}
