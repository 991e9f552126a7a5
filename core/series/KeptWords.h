#pragma once

#include "volume/StoredWords.h"

#include <cstdint>
#include <optional>

class PositionedFile;

// The words a file keeps as they are (StoredWords), read in place, and their checksum: what a
// scan notes of such a file, and what reading it again must find.

// Reads the count words at where in file into into: their checksum, or nothing when the file
// could not give them (it is shorter now).
std::optional<uint64_t> ReadKeptWordsInto(const PositionedFile& file, const StoredWords& where, int64_t count,
                                          uint16_t* into);
