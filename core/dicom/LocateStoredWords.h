#pragma once

#include "volume/StoredWords.h"

#include <cstdint>

class PositionedFile;
struct TDicomSlice;

// Where file keeps the words ReadPixels converts; offset -1 when it does not keep them so,
// or that cannot be told.
StoredWords LocateStoredWords(const TDicomSlice& file);

// Reads count words at words.offset of file into into. False when the file cannot give them
// (it is shorter now).
bool ReadStoredWords(const PositionedFile& file, const StoredWords& words, int64_t count, uint16_t* into);
