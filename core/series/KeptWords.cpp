#include "series/KeptWords.h"

#include "dicom/LocateStoredWords.h"
#include "dicom/SliceFingerprint.h"

KeptWords ReadKeptWords(const PositionedFile& file, const StoredWords& where, int64_t count)
{
    KeptWords kept;
    kept.words.reset(new uint16_t[static_cast<size_t>(count)]);
    const std::optional<uint64_t> checksum = ReadKeptWordsInto(file, where, count, kept.words.get());
    if (!checksum)
        kept.words.reset();
    kept.checksum = checksum.value_or(0);
    return kept;
}

std::optional<uint64_t> ReadKeptWordsInto(const PositionedFile& file, const StoredWords& where, int64_t count,
                                          uint16_t* into)
{
    if (!ReadStoredWords(file, where, count, into))
        return std::nullopt;
    return Checksum(into, static_cast<size_t>(count) * sizeof(uint16_t));
}
