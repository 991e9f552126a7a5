#pragma once

#include <string>

// Whether convert without --stream streams the series at path (ScannedSliceSource: the files
// read once for the lines and the value range, then again while the export runs) rather than
// loading the volume first. Streaming overlaps reading with resampling and never waits for
// the volume's memory, so it is the faster path when reading a file again is cheap: files
// kept uncompressed, which the page cache still holds the second time. Compressed files would
// be decoded twice, so their series are held. Judged by the first image file under path (the
// files of a series are almost always encoded alike); both paths give the same bytes and lines.
bool StreamsByDefault(const std::string& path);
