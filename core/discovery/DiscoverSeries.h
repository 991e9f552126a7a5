#pragma once

#include "dicom/ImageHeader.h"
#include "discovery/SeriesCatalog.h"

#include <cstdint>
#include <string>

// Finds every series of DICOM images under path: a folder tree, a folder holding a DICOMDIR
// (or the DICOMDIR itself), or one file. Files are recognised by their content, whatever their
// names; only headers are read, never pixel data, on workers threads (0: every core, at most
// six). A
// DICOMDIR lists the files when it can be read and names at least one that exists; otherwise
// the folder is scanned.
//
// Grouping: files go together by Series Instance UID (files without one, by folder); a group
// is split where the image size changes, where the orientation changes (localizers: three
// planes in one series), and, when positions repeat within it, by echo and then by
// acquisition number; a multi-image file's images by stack, then by orientation. The
// same image reached twice (by SOP Instance UID, or the same file under another name) is read
// once. The console hears only of skipped entries. A file whose header is known (by the path it
// is found at) is not read again; every series keeps its files' headers, and the headers read
// here keep their files open as keep says.
SeriesCatalog DiscoverSeries(const std::string& path, int32_t workers = 0, const HeadersByPath* known = nullptr,
                             KeepFile keep = KeepFile::Open);

// "axial", "sagittal", "coronal" when the slice normal (the cross product of the row and
// column directions) lies within about 25 degrees of the z, x or y axis; else "oblique".
std::string OrientationName(const double orientation[6]);
