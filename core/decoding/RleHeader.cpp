/*
 * Validates one RLE frame in two steps without writing out any samples. CheckRleHeader verifies
 * the table of segment offsets; CheckRleSegments walks the runs and counts the bytes they would
 * give. The second uses the offsets without testing them again, so it may run only after the first
 * returned Ok for the same stream and segments.
 */
#include "decoding/RleHeader.h"

#include "report/StringPrintf.h"

#include <string>

namespace {
constexpr size_t kHeaderBytes = 64;
// A count and this many offsets, 4 bytes each, fill the header: 4 + 15 * 4 = 64.
constexpr uint32_t kMostSegments = 15;

// Assembled byte by byte, so neither the host's byte order nor alignment matters.
uint32_t LittleEndian32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}
}  // namespace

Status CheckRleHeader(const std::vector<uint8_t>& stream, uint32_t segments)
{
    if (stream.size() < kHeaderBytes)
        return Status::Failure("the RLE stream is shorter than its header");
    const uint32_t count = LittleEndian32(stream.data());
    // The upper limit keeps the offset reads below inside the header, whatever segments is.
    if (count != segments || count > kMostSegments)
        return Status::Failure("the RLE header names " + std::to_string(count) + " segments, " +
                               std::to_string(segments) + " expected");
    uint64_t previous = 0;
    for (uint32_t segment = 0; segment < count; ++segment) {
        const uint32_t offset = LittleEndian32(stream.data() + 4 + 4 * segment);
        // Strictly rising offsets rule out empty and overlapping segments: 64, 300 passes in a
        // 500-byte stream, 64, 64 does not.
        const bool placed = segment == 0 ? offset == kHeaderBytes : offset > previous;
        if (!placed || offset >= stream.size())
            return Status::Failure("the RLE header's segment offsets do not fit the stream");
        previous = offset;
    }
    return Status::Ok();
}

Status CheckRleSegments(const std::vector<uint8_t>& stream, uint32_t segments, uint64_t bytes)
{
    for (uint32_t segment = 0; segment < segments; ++segment) {
        size_t at = LittleEndian32(stream.data() + 4 + 4 * segment);
        // A segment ends where the next one starts, the last at the end of the stream.
        const size_t end = segment + 1 < segments ? LittleEndian32(stream.data() + 8 + 4 * segment) : stream.size();
        uint64_t given = 0;
        while (given < bytes && at < end) {
            // Read as signed: 0x02 copies the next 3 bytes, 0xFE (-2) repeats the next byte 3
            // times.
            const int control = static_cast<int8_t>(stream[at++]);
            if (control >= 0) {  // the next control + 1 bytes as they are
                given += static_cast<uint64_t>(control) + 1;
                // May carry at past end; the loop then stops and the check below catches it.
                at += static_cast<size_t>(control) + 1;
            } else if (control != -128) {  // the next byte 1 - control times; -128 says nothing
                given += static_cast<uint64_t>(1 - control);
                ++at;
            }
        }
        if (given > bytes)
            return Status::Failure(StringPrintf("RLE segment %u gives more than its %llu bytes", segment + 1,
                                                static_cast<unsigned long long>(bytes)));
        // The second condition catches a last run that completes the count with bytes lying beyond
        // the segment.
        if (given < bytes || at > end)
            return Status::Failure(StringPrintf("RLE segment %u ends before its %llu bytes", segment + 1,
                                                static_cast<unsigned long long>(bytes)));
    }
    return Status::Ok();
}
