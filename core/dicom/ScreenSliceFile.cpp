/*
 * Decides from a file's first bytes and its sequence nesting whether DCMTK should be given it. The
 * checks run from cheap to costly, each relying on the one before: file type, then the first 132
 * bytes, then a walk over the element headers. The path overload opens the file and joins the same
 * route.
 */
#include "dicom/ScreenSliceFile.h"

#include "dicom/PositionedFileStream.h"
#include "dicom/SequenceNesting.h"

#include <dcmtk/dcmdata/dcistrma.h>
#include <dcmtk/dcmdata/dcvr.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {
constexpr size_t kPreambleAndPrefix = 132;

// The first element of a dataset without file meta header, as a reader that knows neither
// its byte order nor its VR encoding sees it.
bool StartsLikeDataset(const uint8_t* head, size_t size, uint64_t fileSize)
{
    if (size < 8)
        return false;
    for (const bool bigEndian : {false, true}) {
        auto word = [&](size_t at) {
            return bigEndian ? uint32_t(head[at] << 8 | head[at + 1]) : uint32_t(head[at + 1] << 8 | head[at]);
        };
        const uint32_t group = word(0);
        if (group < 0x0002 || group > 0x0008)
            continue;
        const char vrName[3] = {static_cast<char>(head[4]), static_cast<char>(head[5]), 0};
        if (DcmVR(vrName).isStandard())
            return true;
        // Without a VR the four bytes after the tag are the length. Bytes 08 00 05 00 0A 00 00 00
        // give group 0008 and length 10 in little endian, accepted from a file size of 18 on; in
        // big endian the group is 0800 and is refused.
        const uint32_t length = bigEndian ? word(4) << 16 | word(6) : word(6) << 16 | word(4);
        if (length == 0xFFFFFFFF || length <= fileSize - 8)
            return true;
    }
    return false;
}

bool LooksLikeDicom(const uint8_t* head, size_t size, uint64_t fileSize)
{
    // A file shorter than 132 bytes has no complete prefix to compare and can pass only as a bare
    // dataset.
    if (size == kPreambleAndPrefix && std::memcmp(head + 128, "DICM", 4) == 0)
        return true;
    return StartsLikeDataset(head, size, fileSize);
}

}  // namespace

SliceFileVerdict ScreenSliceFile(const std::shared_ptr<const PositionedFile>& file, ZeroElementRun* zeroRun)
{
    if (!file->status().good())
        return SliceFileVerdict::Readable;
    if (!file->regular())
        return SliceFileVerdict::NotRegular;
    uint8_t head[kPreambleAndPrefix];
    const size_t size = static_cast<size_t>(file->Read(head, sizeof head, 0));
    if (!LooksLikeDicom(head, size, file->size()))
        return SliceFileVerdict::NotDicom;

    // The stream starts again at byte 0, whatever was read into head, because each read names its
    // own offset.
    const std::unique_ptr<DcmInputStream> stream = OpenPositionedFileStream(file);
    if (SequenceNestingDepth(*stream, kMaxSequenceNesting, zeroRun) > kMaxSequenceNesting)
        return SliceFileVerdict::NestedTooDeep;
    return SliceFileVerdict::Readable;
}

SliceFileVerdict ScreenSliceFile(const std::string& path, ZeroElementRun* zeroRun)
{
    return ScreenSliceFile(std::make_shared<const PositionedFile>(path), zeroRun);
}
