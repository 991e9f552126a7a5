#include "decoding/FirstFrameStream.h"

#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

namespace {
// Every item of the sequence takes its 8-byte tag and length before its value; offset table
// entries count from the first fragment's tag.
constexpr uint64_t kItemHeader = 8;

// Where the second frame starts, counted as offset table entries count; 0 when the table
// names no second frame.
uint64_t SecondFrameOffset(DcmPixelSequence& sequence)
{
    DcmPixelItem* table = nullptr;
    Uint8* bytes = nullptr;
    if (sequence.getItem(table, 0).bad() || table->getLength() < 8 || table->getUint8Array(bytes).bad() ||
        bytes == nullptr)
        return 0;
    // The table is little endian whatever the machine.
    return uint64_t{bytes[4]} | uint64_t{bytes[5]} << 8 | uint64_t{bytes[6]} << 16 | uint64_t{bytes[7]} << 24;
}
}  // namespace

Status ReadFirstFrameStream(DcmPixelSequence& sequence, int32_t numberOfFrames, std::vector<uint8_t>& stream)
{
    stream.clear();
    const unsigned long items = sequence.card();  // item 0 is the offset table
    if (items < 2)
        return Status::Failure("no compressed fragment");
    unsigned long lastItem = items - 1;
    if (numberOfFrames > 1) {
        const uint64_t secondFrame = SecondFrameOffset(sequence);
        lastItem = 1;
        uint64_t position = 0;  // of the current fragment's tag
        for (unsigned long item = 1; item < items && position < secondFrame; ++item) {
            DcmPixelItem* fragment = nullptr;
            if (sequence.getItem(fragment, item).bad())
                break;
            lastItem = item;
            position += kItemHeader + fragment->getLength();
        }
    }

    for (unsigned long item = 1; item <= lastItem; ++item) {
        DcmPixelItem* fragment = nullptr;
        Uint8* bytes = nullptr;
        if (sequence.getItem(fragment, item).bad())
            return Status::Failure("a compressed fragment cannot be read");
        const Uint32 length = fragment->getLength();
        if (length == 0)
            continue;
        if (fragment->getUint8Array(bytes).bad() || bytes == nullptr)
            return Status::Failure("a compressed fragment cannot be read");
        stream.insert(stream.end(), bytes, bytes + length);
    }
    if (stream.empty())
        return Status::Failure("no compressed fragment");
    return Status::Ok();
}
