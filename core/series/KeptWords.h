#pragma once

#include "volume/StoredWords.h"

#include <cstdint>
#include <memory>
#include <optional>

class PositionedFile;

// The words a file keeps as they are (StoredWords), read in place, and their checksum: what a
// scan notes of such a file, and what reading it again must find.
struct KeptWords {
    std::unique_ptr<uint16_t[]> words;  // null when the file could not give them (it is shorter now)
    uint64_t checksum = 0;
};

// Reads the count words at where in file. Throws std::bad_alloc when their memory cannot be had.
KeptWords ReadKeptWords(const PositionedFile& file, const StoredWords& where, int64_t count);

// The same into the count words at into: their checksum, or nothing when the file could not
// give them.
std::optional<uint64_t> ReadKeptWordsInto(const PositionedFile& file, const StoredWords& where, int64_t count,
                                          uint16_t* into);
