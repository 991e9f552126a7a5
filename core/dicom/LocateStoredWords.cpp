#include "dicom/LocateStoredWords.h"

#include "dicom/PositionedFileStream.h"
#include "dicom/TDicomSlice.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <cstring>

namespace {
// Whether the bytes before offset are the header of a top-level Pixel Data element of length
// bytes, as the syntax writes it (explicit: tag, VR OW or OB, two zero bytes, 32-bit length;
// implicit: tag, 32-bit length).
bool PixelDataHeaderEndsAt(const PositionedFile& file, uint64_t offset, uint32_t length, bool explicitVr)
{
    const uint64_t headerSize = explicitVr ? 12 : 8;
    unsigned char header[12] = {};
    if (offset < headerSize || file.Read(header, headerSize, offset - headerSize) != headerSize)
        return false;
    const unsigned char tag[4] = {0xE0, 0x7F, 0x10, 0x00};
    if (std::memcmp(header, tag, 4) != 0)
        return false;
    const unsigned char* lengthBytes = header + headerSize - 4;
    const uint32_t stored = uint32_t{lengthBytes[0]} | uint32_t{lengthBytes[1]} << 8 | uint32_t{lengthBytes[2]} << 16 |
                            uint32_t{lengthBytes[3]} << 24;
    if (stored != length)
        return false;
    if (!explicitVr)
        return true;
    return header[6] == 0 && header[7] == 0 && header[4] == 'O' && (header[5] == 'W' || header[5] == 'B');
}

// Whether the length bytes at offset of file are the value of element, the Pixel Data the
// toolkit kept: a file may hold a second Pixel Data further on, ending the file, which the
// toolkit ignores ("found twice"); its words are not the slice's. A value left in the file
// lies at a known offset; one in memory is compared, up to a size a header's read may cost.
bool IsTheParsedValue(const PositionedFile& file, DcmElement& element, uint64_t offset, uint32_t length)
{
    if (const std::optional<uint64_t> left = LeftValueOffset(element))
        return *left == offset;
    const uint32_t kComparedBytes = 4096;
    if (length > kComparedBytes)
        return false;
    unsigned char parsed[kComparedBytes];
    unsigned char kept[kComparedBytes];
    return element.getPartialValue(parsed, 0, length, nullptr, EBO_LittleEndian).good() &&
           file.Read(kept, length, offset) == length && std::memcmp(parsed, kept, length) == 0;
}
}  // namespace

StoredWords LocateStoredWords(const TDicomSlice& file)
{
    StoredWords words;
    const int64_t count = int64_t{file.columns} * int64_t{file.rows};
    if (file.dataset == nullptr || file.source == nullptr || file.bitsAllocated != 16 || file.numberOfFrames > 1 ||
        count <= 0 || gLocalByteOrder != EBO_LittleEndian)
        return words;
    const E_TransferSyntax syntax = file.dataset->getOriginalXfer();
    if (syntax != EXS_LittleEndianExplicit && syntax != EXS_LittleEndianImplicit)
        return words;
    DcmElement* element = nullptr;
    if (file.dataset->findAndGetElement(DCM_PixelData, element, false, false).bad() || element == nullptr)
        return words;
    const uint32_t length = element->getLength();
    const uint64_t fileSize = file.source->size();
    if (uint64_t{length} < 2 * static_cast<uint64_t>(count) || length > fileSize)
        return words;
    const uint64_t offset = fileSize - length;
    if (!PixelDataHeaderEndsAt(*file.source, offset, length, syntax == EXS_LittleEndianExplicit) ||
        !IsTheParsedValue(*file.source, *element, offset, length))
        return words;
    words.offset = static_cast<int64_t>(offset);
    words.isSigned = file.pixelRepresentation != 0;
    return words;
}

bool ReadStoredWords(const PositionedFile& file, const StoredWords& words, int64_t count, uint16_t* into)
{
    if (words.offset < 0 || count <= 0)
        return false;
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(uint16_t);
    return file.Read(into, bytes, static_cast<uint64_t>(words.offset)) == bytes;
}
