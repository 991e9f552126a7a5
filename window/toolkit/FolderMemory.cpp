/*
 * Reads and writes an INI file that is opened anew in each call, so the object holds just the
 * file's name and a read picks up what an earlier note stored. Noting a folder stores it under the
 * key of its kind and puts it at the front of one recent list, which opened and saved folders
 * share. An empty file name makes reads come back empty and notes do nothing.
 */
#include "toolkit/FolderMemory.h"

#include <QSettings>
#include <QStandardPaths>

namespace {
const char kOpened[] = "folders/lastOpened";
const char kSaved[] = "folders/lastSaved";
const char kRecent[] = "folders/recent";
}  // namespace

QString FolderMemory::UserFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quarnel/folders.conf");
}

FolderMemory::FolderMemory(QString file) : file_(std::move(file)) {}

QString FolderMemory::LastOpened() const
{
    return Read(QString::fromLatin1(kOpened));
}

QString FolderMemory::LastSaved() const
{
    return Read(QString::fromLatin1(kSaved));
}

QStringList FolderMemory::Recent() const
{
    if (file_.isEmpty())
        return {};
    return QSettings(file_, QSettings::IniFormat).value(QString::fromLatin1(kRecent)).toStringList();
}

void FolderMemory::NoteOpened(const QString& folder)
{
    Note(QString::fromLatin1(kOpened), folder);
}

void FolderMemory::NoteSaved(const QString& folder)
{
    Note(QString::fromLatin1(kSaved), folder);
}

void FolderMemory::Note(const QString& key, const QString& folder)
{
    if (file_.isEmpty() || folder.isEmpty())
        return;
    QStringList recent = Recent();
    // Removing before prepending keeps a folder from being listed twice: noting C over A, B, C
    // gives C, A, B. Texts must match exactly.
    recent.removeAll(folder);
    recent.prepend(folder);
    while (recent.size() > kRecentCount)
        recent.removeLast();
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(key, folder);
    settings.setValue(QString::fromLatin1(kRecent), recent);
}

QString FolderMemory::Read(const QString& key) const
{
    if (file_.isEmpty())
        return {};
    return QSettings(file_, QSettings::IniFormat).value(key).toString();
}
