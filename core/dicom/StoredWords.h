#pragma once

#include <cstdint>
#include <string>

struct TDicomSlice;

// Where a file keeps its pixel words just as they are read: one uncompressed image of 16-bit
// samples, in a little-endian syntax, whose Pixel Data ends the file. Such words can be read
// again with one read call and no parse.
struct StoredWords {
    int64_t offset = -1;  // of the first word in the file; -1 when they are not kept so
    bool isSigned = false;
};

// Where file (opened from path, fileSize bytes when looked at) keeps the words ReadPixels
// converts; offset -1 when it does not keep them so, or that cannot be told.
StoredWords LocateStoredWords(const TDicomSlice& file, const std::string& path, int64_t fileSize);

// Reads count words at words.offset of path into out as ReadPixels converts them. False when
// the file cannot give them (gone, shorter); the caller tells a changed file by what it reads.
// Throws std::bad_alloc when the memory to read them cannot be had.
bool ReadStoredWords(const std::string& path, const StoredWords& words, int64_t count, float* out);
