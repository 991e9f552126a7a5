/*
 * Decides from a manifest record and the files on disk whether a series can be skipped, and clears
 * leftover temporaries of given output names.
 */
#include "archive/Resume.h"

#include "output/OutputFile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

bool AlreadyConverted(const ManifestEntry* record, const std::string& fingerprint, const std::string& options,
                      const std::string& outDir)
{
    // A record listing no outputs is turned down here, as the loop below would find nothing
    // missing and return true.
    if (record == nullptr || !record->done || fingerprint.empty() || record->fingerprint != fingerprint ||
        record->options != options || record->outputs.empty())
        return false;
    for (const std::string& output : record->outputs) {
        struct stat status {};
        if (stat((outDir + "/" + output).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return false;
    }
    return true;
}

void RemoveLeftoverTemporaries(const std::string& outDir, const std::set<std::string>& names)
{
    DIR* folder = opendir(outDir.c_str());
    if (folder == nullptr)
        return;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        // Searching from 1 passes the leading dot: ".a.nii.XXXXXX" gives dot 2, hence the name
        // "a".
        const size_t dot = name.find('.', 1);
        if (name[0] == '.' && dot != std::string::npos && names.count(name.substr(1, dot - 1)) != 0)
            OutputFile::RemoveAbandonedTemporary(outDir + "/" + name);
    }
    closedir(folder);
}
