#include "dicom/StoredWords.h"

#include "dicom/ConvertSamples.h"
#include "dicom/TDicomSlice.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {
// Reads size bytes at offset of the open file fd into into; false when the file ends before.
bool ReadFully(int fd, int64_t offset, void* into, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(into);
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        offset += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Opens path for reading without blocking on what is not a regular file; -1 when it is not one.
int OpenRegularFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the bytes before offset are the header of a top-level Pixel Data element of length
// bytes, as the syntax writes it (explicit: tag, VR OW or OB, two zero bytes, 32-bit length;
// implicit: tag, 32-bit length).
bool PixelDataHeaderEndsAt(const std::string& path, int64_t offset, uint32_t length, bool explicitVr)
{
    const int64_t headerSize = explicitVr ? 12 : 8;
    if (offset < headerSize)
        return false;
    unsigned char header[12] = {};
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    const bool read = ReadFully(fd, offset - headerSize, header, static_cast<size_t>(headerSize));
    close(fd);
    const unsigned char tag[4] = {0xE0, 0x7F, 0x10, 0x00};
    if (!read || std::memcmp(header, tag, 4) != 0)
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
}  // namespace

StoredWords LocateStoredWords(const TDicomSlice& file, const std::string& path, int64_t fileSize)
{
    StoredWords words;
    const int64_t count = int64_t{file.columns} * int64_t{file.rows};
    if (file.dataset == nullptr || file.bitsAllocated != 16 || file.numberOfFrames > 1 || count <= 0 ||
        gLocalByteOrder != EBO_LittleEndian)
        return words;
    const E_TransferSyntax syntax = file.dataset->getOriginalXfer();
    if (syntax != EXS_LittleEndianExplicit && syntax != EXS_LittleEndianImplicit)
        return words;
    DcmElement* element = nullptr;
    if (file.dataset->findAndGetElement(DCM_PixelData, element, false, false).bad() || element == nullptr)
        return words;
    const uint32_t length = element->getLength();
    if (int64_t{length} < 2 * count || int64_t{length} > fileSize)
        return words;
    const int64_t offset = fileSize - length;
    if (!PixelDataHeaderEndsAt(path, offset, length, syntax == EXS_LittleEndianExplicit))
        return words;
    words.offset = offset;
    words.isSigned = file.pixelRepresentation != 0;
    return words;
}

bool ReadStoredWords(const std::string& path, const StoredWords& words, int64_t count, float* out)
{
    if (words.offset < 0 || count <= 0)
        return false;
    const std::unique_ptr<uint16_t[]> buffer(new uint16_t[static_cast<size_t>(count)]);
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    const bool read = ReadFully(fd, words.offset, buffer.get(), static_cast<size_t>(count) * sizeof(uint16_t));
    close(fd);
    if (read)
        ConvertWords(buffer.get(), count, words.isSigned, out, nullptr);
    return read;
}
