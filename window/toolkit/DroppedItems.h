#pragma once

#include <string>
#include <vector>

class QMimeData;

// The items of a drop from the file manager, in the order given, as 8-bit local paths.
// An item that is not a local file gives an empty path.
std::vector<std::string> DroppedPaths(const QMimeData& data);

// Whether path names anything; a link counts as what it points to (a dangling one: nothing).
bool ItemExists(const std::string& path);

// Whether path names a folder; a link to a folder counts.
bool IsFolder(const std::string& path);
