#pragma once

#include <string>
#include <vector>

// The whole file's bytes; empty when it cannot be read.
std::vector<unsigned char> FileBytes(const std::string& path);

// The same bytes as a string.
std::string FileText(const std::string& path);

// Whether anything (a link included) stands at path.
bool PathExists(const std::string& path);

// The export's progress text for count output slices: "(0/N)done (1/N)done ...".
std::string ExportProgress(int count);

// Whether /dev/full is still the character device it was: a failed write must never
// "clean up" a device it was pointed at.
bool DevFullIntact();
