#pragma once

#include <QString>
#include <QStringList>

// The folders the user last chose, kept in a settings file between runs: the last one opened,
// the last one a file was saved in, and a short list of recent ones, newest first. Without a
// file nothing is kept.
class FolderMemory {
public:
    static constexpr int kRecentCount = 8;

    // The user's own file: quarnel/folders.conf in the configuration folder ($XDG_CONFIG_HOME,
    // else ~/.config).
    static QString UserFile();

    explicit FolderMemory(QString file = QString());

    QString LastOpened() const;
    QString LastSaved() const;
    QStringList Recent() const;
    // A folder opened, or the folder of a file saved: it becomes the last of its kind and the
    // newest recent one.
    void NoteOpened(const QString& folder);
    void NoteSaved(const QString& folder);

private:
    void Note(const QString& key, const QString& folder);
    QString Read(const QString& key) const;

    QString file_;
};
