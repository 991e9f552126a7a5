#pragma once

#include <string>
#include <vector>

// Appends the bare names of folder's slice files (names ending exactly in ".dcm" or
// ".DCM"; hidden names, those starting with ".", and folders are skipped) to names,
// then sorts names: shorter first, equal lengths byte by byte as unsigned bytes.
// Prints "error <folder>\n" and leaves names untouched when folder cannot be listed.
void ListSliceFiles(const std::string& folder, std::vector<std::string>& names);

// The order of ListSliceFiles: 2.dcm before 10.dcm, IM_B.dcm before IM_a.dcm.
bool SliceNameLess(const std::string& a, const std::string& b);
