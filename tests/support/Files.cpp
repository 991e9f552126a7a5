/*
 * Small file checks for tests, with FileText built on FileBytes so that both give an unreadable
 * file as empty.
 */
#include "tests/support/Files.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string FileText(const std::string& path)
{
    const std::vector<unsigned char> bytes = FileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

bool PathExists(const std::string& path)
{
    struct stat status;
    // lstat does not follow links, so a link whose target is gone still counts.
    return lstat(path.c_str(), &status) == 0;
}

std::string ExportProgress(int count)
{
    std::string text;
    // A count of 2 gives "(0/2)done (1/2)done ", with a space at the end too.
    for (int i = 0; i < count; ++i)
        text += "(" + std::to_string(i) + "/" + std::to_string(count) + ")done ";
    return text;
}

bool DevFullIntact()
{
    struct stat status;
    return stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode);
}
