#include "discovery/CandidateFiles.h"

#include "report/ConsoleCapture.h"
#include "report/DiagPrintf.h"
#include "series/ListSliceFiles.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <unordered_set>
#include <utility>

namespace {
using FolderId = std::pair<dev_t, ino_t>;

void Skip(const std::string& path, const char* reason)
{
    DiagPrintf("skipped %s: %s\n", path.c_str(), reason);
}

enum class EntryKind { Folder, File, Other };

// What a folder entry is, a link taken for what it leads to.
EntryKind KindOf(const std::string& path, unsigned char type)
{
    if (type == DT_DIR)
        return EntryKind::Folder;
    if (type == DT_REG)
        return EntryKind::File;
    struct stat status {};
    if ((type != DT_LNK && type != DT_UNKNOWN) || stat(path.c_str(), &status) != 0)
        return EntryKind::Other;
    return S_ISDIR(status.st_mode) ? EntryKind::Folder : S_ISREG(status.st_mode) ? EntryKind::File : EntryKind::Other;
}

// Depth first, so that a series in one folder stays together in the listing; the folder
// identities seen so far stop a link loop.
void ListFolder(const std::string& root, const std::string& relative, std::set<FolderId>& seen,
                std::vector<std::string>& files)
{
    const std::string folder = relative.empty() ? root : root + "/" + relative;
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        Skip(folder, "the folder cannot be read");
        return;
    }
    if (!seen.insert({status.st_dev, status.st_ino}).second) {
        Skip(folder, "a folder reached again through a link");
        return;
    }
    std::vector<std::string> names;
    std::vector<std::string> folders;
    // The entries as the directory gives them, each one's type from the entry itself where the
    // file system says it: a stat of every file cost a listing more than reading its headers.
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        Skip(folder, "the folder cannot be read");
        return;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory);
        if (entry == nullptr) {
            if (errno != 0)
                Skip(folder, "the folder cannot be read to its end");
            break;
        }
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        const EntryKind kind = KindOf(folder + "/" + name, entry->d_type);
        if (kind == EntryKind::Folder)
            folders.push_back(name);
        else if (kind == EntryKind::File)
            names.push_back(name);
        else
            Skip(folder + "/" + name, "not a regular file");
    }
    closedir(directory);
    std::sort(names.begin(), names.end(), SliceNameLess);
    std::sort(folders.begin(), folders.end(), SliceNameLess);
    for (const std::string& name : names)
        files.push_back(relative.empty() ? name : relative + "/" + name);
    for (const std::string& name : folders)
        ListFolder(root, relative.empty() ? name : relative + "/" + name, seen, files);
}

bool IsRegularFile(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
}  // namespace

std::vector<std::string> ListCandidateFiles(const std::string& root)
{
    std::vector<std::string> files;
    std::set<FolderId> seen;
    ListFolder(root, "", seen, files);
    return files;
}

namespace {
// The Referenced File ID of every record, its components joined by "/"; a component "." (or
// an empty one) names no folder and is left out, so that one file has one name.
std::vector<std::string> ReferencedFiles(const std::string& path)
{
    std::vector<std::string> referenced;
    ConsoleCapture dropped;
    DcmFileFormat dicomDir;
    DcmSequenceOfItems* records = nullptr;
    if (dicomDir.loadFile(path.c_str()).bad() ||
        dicomDir.getDataset()->findAndGetSequence(DCM_DirectoryRecordSequence, records).bad() || records == nullptr)
        return referenced;
    // Walked item to item: getItem(i) walks the list from its start each time, which made
    // 200,000 records take half a minute.
    for (DcmObject* next = records->nextInContainer(nullptr); next != nullptr; next = records->nextInContainer(next)) {
        DcmItem* record = dynamic_cast<DcmItem*>(next);
        OFString component;
        std::string relative;
        for (unsigned long part = 0;
             record != nullptr && record->findAndGetOFString(DCM_ReferencedFileID, component, part).good(); ++part) {
            const std::string name = component.c_str();
            for (size_t start = 0, end; start <= name.size(); start = end + 1) {
                end = std::min(name.find('/', start), name.size());
                const std::string piece = name.substr(start, end - start);
                if (piece.empty() || piece == ".")
                    continue;
                relative += (relative.empty() ? "" : "/") + piece;
            }
            if (!name.empty() && name[0] == '/' && part == 0)
                relative = "/" + relative;
        }
        referenced.push_back(relative);
    }
    return referenced;
}
}  // namespace

std::vector<std::string> ListDicomDirFiles(const std::string& path)
{
    std::vector<std::string> files;
    std::unordered_set<std::string> listed;
    size_t repeated = 0;
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    for (const std::string& relative : ReferencedFiles(path)) {
        // A component of ".." or an absolute path would reach outside the medium.
        if (relative.empty() || relative.find("..") != std::string::npos || relative[0] == '/')
            continue;
        if (!IsRegularFile(folder + relative))
            continue;
        if (listed.insert(relative).second)
            files.push_back(relative);
        else
            ++repeated;
    }
    if (repeated > 0)
        DiagPrintf("skipped %zu records of %s: files it names before\n", repeated, path.c_str());
    return files;
}
