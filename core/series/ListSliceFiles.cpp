/*
 * Lists one folder's slice files and defines the two orders that put file names in sequence.
 * Accepted and skipped names are gathered apart and sorted before use, since a directory gives its
 * entries in no fixed order. Comparing lengths first puts unpadded numbers in numeric order; the
 * tree order applies that rule to the last part of a path once the folders are equal.
 */
#include "series/ListSliceFiles.h"

#include "report/DiagPrintf.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
bool HasSliceExtension(const std::string& name)
{
    // Needed before substr: for a shorter name size() - 4 would wrap around and substr would
    // throw.
    if (name.size() < 4)
        return false;
    const std::string tail = name.substr(name.size() - 4);
    return tail == ".dcm" || tail == ".DCM";
}
}  // namespace

bool SliceNameLess(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.compare(b) < 0;  // char_traits<char> compares as unsigned char
}

void ListSliceFiles(const std::string& folder, std::vector<std::string>& names)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entry(fs::path(folder), error);
    if (error) {
        DiagPrintf("error %s\n", folder.c_str());
        return;
    }
    std::vector<std::string> skipped;
    // Incrementing with an error code makes a failure midway end the listing without throwing; the
    // names found so far are kept.
    for (; entry != fs::directory_iterator(); entry.increment(error)) {
        if (error)
            break;
        const std::string name = entry->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // Both follow links: links to folders are skipped as folders, links to files taken.
        std::error_code statError;
        if (entry->is_directory(statError) || !HasSliceExtension(name))
            continue;
        // A FIFO would block the reader forever and a device feed it without end.
        if (entry->is_regular_file(statError))
            names.push_back(name);
        else
            skipped.push_back(name);
    }
    // Sorts the whole list, names the caller had in it before included.
    std::sort(names.begin(), names.end(), SliceNameLess);
    std::sort(skipped.begin(), skipped.end(), SliceNameLess);
    for (const std::string& name : skipped)
        DiagPrintf("skipped %s/%s: not a regular file\n", folder.c_str(), name.c_str());
}

bool TreeNameLess(const std::string& a, const std::string& b)
{
    const size_t slashA = a.find_last_of('/');
    const size_t slashB = b.find_last_of('/');
    // A path without a slash gets the empty folder, which sorts before all others.
    const std::string folderA = slashA == std::string::npos ? "" : a.substr(0, slashA);
    const std::string folderB = slashB == std::string::npos ? "" : b.substr(0, slashB);
    if (folderA != folderB)
        return folderA < folderB;
    return SliceNameLess(a.substr(slashA == std::string::npos ? 0 : slashA + 1),
                         b.substr(slashB == std::string::npos ? 0 : slashB + 1));
}
