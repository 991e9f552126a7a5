#include "decoding/FrameStream.h"

#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

namespace {
// Every item of the sequence takes its 8-byte tag and length before its value; offset table
// entries count from the first fragment's tag.
constexpr uint64_t kItemHeader = 8;

// Offset table entry of frame (little endian whatever the machine); false when the table has none.
bool FrameOffset(DcmPixelSequence& sequence, int32_t frame, uint64_t& offset)
{
    DcmPixelItem* table = nullptr;
    Uint8* bytes = nullptr;
    const uint64_t at = uint64_t(frame) * 4;
    if (frame < 0 || sequence.getItem(table, 0).bad() || table->getLength() < at + 4 ||
        table->getUint8Array(bytes).bad() || bytes == nullptr)
        return false;
    offset = uint64_t{bytes[at]} | uint64_t{bytes[at + 1]} << 8 | uint64_t{bytes[at + 2]} << 16 |
             uint64_t{bytes[at + 3]} << 24;
    return true;
}

// The fragments [first, last] of frame; false when the sequence does not tell them.
bool FrameFragments(DcmPixelSequence& sequence, int32_t numberOfFrames, int32_t frame, unsigned long& first,
                    unsigned long& last)
{
    const unsigned long items = sequence.card();  // item 0 is the offset table
    if (numberOfFrames <= 1) {
        first = 1;
        last = items - 1;
        return frame == 0;
    }
    if (frame < 0 || frame >= numberOfFrames)
        return false;
    uint64_t start = 0;
    uint64_t end = 0;
    const bool bounded = frame + 1 < numberOfFrames && FrameOffset(sequence, frame + 1, end);
    if (frame == 0) {
        start = 0;  // frame 0 starts at the first fragment, whatever the table says
    } else if (!FrameOffset(sequence, frame, start)) {
        // Without a table, one fragment per frame names them.
        if (items - 1 != static_cast<unsigned long>(numberOfFrames))
            return false;
        first = last = static_cast<unsigned long>(frame) + 1;
        return true;
    }
    first = 0;
    last = 0;
    uint64_t position = 0;  // of the current fragment's tag
    for (unsigned long item = 1; item < items; ++item) {
        DcmPixelItem* fragment = nullptr;
        if (sequence.getItem(fragment, item).bad())
            break;
        if (position >= start && (!bounded || position < end)) {
            if (first == 0)
                first = item;
            last = item;
        }
        position += kItemHeader + fragment->getLength();
    }
    // Frame 0 owns at least its first fragment; without a second entry, nothing more.
    if (frame == 0 && (first == 0 || !bounded))
        first = last = 1;
    return first != 0;
}
}  // namespace

Status ReadFrameStream(DcmPixelSequence& sequence, int32_t numberOfFrames, int32_t frame, std::vector<uint8_t>& stream)
{
    stream.clear();
    if (sequence.card() < 2)
        return Status::Failure("no compressed fragment");
    unsigned long first = 0;
    unsigned long last = 0;
    if (!FrameFragments(sequence, numberOfFrames, frame, first, last))
        return Status::Failure("the fragments of frame " + std::to_string(frame + 1) + " cannot be found");
    for (unsigned long item = first; item <= last; ++item) {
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
