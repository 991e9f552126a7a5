/*
 * Reads the words into a new array and checksums them as stored; a failed read drops the array at
 * once and leaves the checksum 0.
 */
#include "series/KeptWords.h"

#include "series/SliceFingerprint.h"

KeptWords ReadKeptWords(const PositionedFile& file, const StoredWords& where, int64_t count)
{
    KeptWords kept;
    kept.words.reset(new uint16_t[static_cast<size_t>(count)]);
    if (!ReadStoredWords(file, where, count, kept.words.get())) {
        kept.words.reset();
        return kept;
    }
    kept.checksum = Checksum(kept.words.get(), static_cast<size_t>(count) * sizeof(uint16_t));
    return kept;
}
