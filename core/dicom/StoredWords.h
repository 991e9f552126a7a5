#pragma once

#include <cstdint>

class PositionedFile;
struct TDicomSlice;

// Where a file keeps its pixel words just as they are read: one uncompressed image of 16-bit
// samples, in a little-endian syntax, whose Pixel Data ends the file. Such words can be read
// with one read call and no parse, and converted as ReadPixels converts them (ConvertWords).
struct StoredWords {
    int64_t offset = -1;  // of the first word in the file; -1 when they are not kept so
    bool isSigned = false;
};

// Where file keeps the words ReadPixels converts; offset -1 when it does not keep them so,
// or that cannot be told.
StoredWords LocateStoredWords(const TDicomSlice& file);

// Reads count words at words.offset of file into into. False when the file cannot give them
// (it is shorter now).
bool ReadStoredWords(const PositionedFile& file, const StoredWords& words, int64_t count, uint16_t* into);
