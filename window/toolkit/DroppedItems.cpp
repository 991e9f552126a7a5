/*
 * Encodes dropped URLs to byte paths with QFile::encodeName and decodes them again for the tests,
 * where an empty path fails before the file system is asked.
 */
#include "toolkit/DroppedItems.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

std::vector<std::string> DroppedPaths(const QMimeData& data)
{
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls())
        paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

bool ItemExists(const std::string& path)
{
    return !path.empty() && QFileInfo::exists(QFile::decodeName(path.c_str()));
}

bool IsFolder(const std::string& path)
{
    return !path.empty() && QFileInfo(QFile::decodeName(path.c_str())).isDir();
}
