/*
 * Reads a file's stored words from their recorded place and checksums them as they lie in the
 * buffer, before any conversion.
 */
#include "series/KeptWords.h"

#include "dicom/LocateStoredWords.h"
#include "dicom/SliceFingerprint.h"

std::optional<uint64_t> ReadKeptWordsInto(const PositionedFile& file, const StoredWords& where, int64_t count,
                                          uint16_t* into)
{
    if (!ReadStoredWords(file, where, count, into))
        return std::nullopt;
    return Checksum(into, static_cast<size_t>(count) * sizeof(uint16_t));
}
