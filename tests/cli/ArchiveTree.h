#pragma once

#include <string>

// A small archive of series of the kinds the program reads, under root:
//   plain/1.dcm ...       a plain series of .dcm files
//   jpeg/1.dcm ...        the same in JPEG Lossless
//   uids/1.2.826...       files named by UIDs, without extension, against their positions
//   frames/multi          one classic multi-frame file
// plus extra plain series extra-K/ (K = 1 .. extra) for runs that need more series. Every
// series has its own UID, Series Number, description and the same patient.
void WriteArchiveTree(const std::string& root, int extra = 0);

// Writes a series under root/folder that no convert can load: its files declare more pixels
// than they hold.
void WriteUnloadableSeries(const std::string& root, const std::string& folder);
