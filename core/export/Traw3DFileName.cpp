/*
 * Finds a path's extension and appends the traw3D_ss one where it is missing.
 */
#include "export/Traw3DFileName.h"

namespace {
const char kExtension[] = "traw3D_ss";
}  // namespace

std::string FileNameExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A dot in a directory name does not count: in "/a.b/vol" the dot is at 2 and the name starts
    // at 5.
    if (dot == std::string::npos || dot < nameStart)
        return "";
    return path.substr(dot + 1);
}

std::string WithTraw3DExtension(const std::string& path)
{
    if (FileNameExtension(path) == kExtension)
        return path;
    return path + "." + kExtension;
}
