#pragma once

#include "series/SliceFingerprint.h"
#include "volume/SeriesAttributes.h"
#include "volume/SlicePlacement.h"
#include "volume/StoredWords.h"

#include <cstdint>
#include <string>

// What the loader learns of a slice file before it takes memory for it: the attributes it
// checks the file's size by and places the slice by, and the console text that opening the
// file printed (the reader's and DCMTK's), to be printed where a load on one thread would
// have printed it. Pixel Data is not read.
struct SliceHeader {
    std::string openingText;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t numberOfFrames = 0;
    double pixelSpacing[2] = {0.0, 0.0};        // as TDicomSlice: -1.0 where a value cannot be read
    double imagePosition[3] = {0.0, 0.0, 0.0};  // as TDicomSlice: -1.0 where a value cannot be read
    SlicePlacement placement;                   // the values read, for ordering the slices
    // What tells one series from another in a folder (OneFlatSeries).
    std::string seriesUid;  // empty when missing
    int32_t echoNumber = 0;
    int32_t acquisitionNumber = 0;
    bool mosaic = false;  // Image Type names MOSAIC: slices tiled into one image
    // For a scan (HeaderUse::Scan), what reading the file's values would learn besides them,
    // so that it can read the words the file keeps as they are (words placed) without opening
    // it with the toolkit again: what the file says of the series and the text reading it
    // said, and the file's size and modification time (checksum 0), which must not have
    // changed by then.
    SeriesAttributes attributes;
    std::string attributesText;
    StoredWords words;
    SliceFingerprint fingerprint;
};

// What the header is read for: a load reads every file again with the toolkit; a scan may
// read the words a file keeps as they are in place instead, and needs what else that reading
// would learn (attributes, attributesText, words, fingerprint).
enum class HeaderUse { Load, Scan };

// Opens path as the loader does (a TDicomSlice), capturing its console text, and reads its
// header, and for a scan its attributes and where it keeps its pixel words. A file that
// cannot be opened gives zeros, no position and the text that said so.
SliceHeader ReadSliceHeader(const std::string& path, HeaderUse use);
