#pragma once

#include <string>
#include <vector>

// Appends the bare names of folder's slice files (names ending exactly in ".dcm" or
// ".DCM"; hidden names, those starting with ".", and folders are skipped) to names,
// then sorts names: shorter first, equal lengths byte by byte as unsigned bytes.
// A slice name that is neither a regular file nor a link to one (a FIFO, a device, a
// dangling link) is skipped with "skipped <folder>/<name>: not a regular file\n", one line
// each in the same order, after the listing.
// Prints "error <folder>\n" and leaves names untouched when folder cannot be listed.
void ListSliceFiles(const std::string& folder, std::vector<std::string>& names);

// The order of ListSliceFiles: 2.dcm before 10.dcm, IM_B.dcm before IM_a.dcm.
bool SliceNameLess(const std::string& a, const std::string& b);

// The order of files under a folder tree ("a/IM2", "a/b/IM1"): by their folders' paths, byte
// by byte (a folder's files before its subfolders'), then by SliceNameLess within a folder.
bool TreeNameLess(const std::string& a, const std::string& b);
