#pragma once

#include <string>
#include <vector>

// The files under the folder root that may hold DICOM, whatever their names, as paths relative to root
// ("IM000001", "1/2/IM3"), in the loader's name order (shorter first, then byte order) within
// each folder, folders after the files beside them. Hidden entries (a name starting with ".")
// are left out; links are followed, a folder reached again through a link (a loop among them) is skipped; what is
// not a regular file (a FIFO, a device) and a folder that cannot be read are skipped with a
// line "skipped PATH: REASON". A root that cannot be read gives nothing, with that line.
std::vector<std::string> ListCandidateFiles(const std::string& root);

// The files a DICOMDIR at path lists (Referenced File ID of every record), as paths relative
// to the DICOMDIR's folder, those that exist as regular files, each once ("IMG/./IM1" is
// "IMG/IM1"; records naming a file named before are counted in one line "skipped N records of
// PATH: files it names before"); empty when it cannot be read or lists none, so that the
// caller scans the folder instead.
std::vector<std::string> ListDicomDirFiles(const std::string& path);
