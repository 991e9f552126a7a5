#include "decoding/FrameSize.h"

#include "report/StringPrintf.h"

#include <cstring>

namespace {
uint32_t BigEndian16(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} << 8 | uint32_t{bytes[1]};
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    return BigEndian16(bytes) << 16 | BigEndian16(bytes + 2);
}

uint32_t LittleEndian32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

Status SizeMatches(int64_t width, int64_t height, int32_t columns, int32_t rows)
{
    if (width == columns && height == rows)
        return Status::Ok();
    return Status::Failure(StringPrintf("the stream holds %lld x %lld samples, %d x %d expected",
                                        static_cast<long long>(width), static_cast<long long>(height), columns, rows));
}

// Start of frame markers: SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC); SOF55 of JPEG-LS;
// DHP, which gives a hierarchical image's size in the same layout.
bool IsFrameHeader(uint8_t marker)
{
    return (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
           marker == 0xF7 || marker == 0xDE;
}

// Markers that stand alone, without a length: TEM, RST0 to RST7, SOI.
bool StandsAlone(uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// Walks the marker segments before the first scan to the frame header: the position of its
// length, which its precision, lines (Y) and samples per line (X) follow; 0 when there is none.
size_t FindJpegFrameHeader(const std::vector<uint8_t>& stream)
{
    const uint8_t* bytes = stream.data();
    const size_t size = stream.size();
    if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return 0;
    size_t position = 2;
    while (position + 1 < size) {
        if (bytes[position] != 0xFF)
            break;
        const uint8_t marker = bytes[position + 1];
        position += 2;
        if (marker == 0xFF) {  // fill byte
            --position;
            continue;
        }
        if (StandsAlone(marker))
            continue;
        if (position + 2 > size || marker == 0xDA || marker == 0xD9)
            break;
        const size_t length = BigEndian16(bytes + position);
        if (IsFrameHeader(marker))
            return length >= 8 && position + 7 <= size ? position : 0;
        position += length;
    }
    return 0;
}

Status CheckJpegFrame(const std::vector<uint8_t>& stream, int32_t columns, int32_t rows)
{
    if (stream.size() < 2 || stream[0] != 0xFF || stream[1] != 0xD8)
        return Status::Failure("the stream does not start with a JPEG image");
    const size_t header = FindJpegFrameHeader(stream);
    if (header == 0)
        return Status::Failure("the stream has no JPEG frame header");
    return SizeMatches(BigEndian16(stream.data() + header + 5), BigEndian16(stream.data() + header + 3), columns, rows);
}

// The codestream of a JP2 file: the contents of its 'jp2c' box; the stream itself otherwise.
bool FindCodestream(const std::vector<uint8_t>& stream, size_t& begin)
{
    static const uint8_t kSignature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    begin = 0;
    if (stream.size() < sizeof kSignature || std::memcmp(stream.data(), kSignature, sizeof kSignature) != 0)
        return true;
    size_t position = 0;
    while (position + 8 <= stream.size()) {
        uint64_t length = BigEndian32(stream.data() + position);
        size_t header = 8;
        if (length == 1) {
            if (position + 16 > stream.size())
                return false;
            length = uint64_t{BigEndian32(stream.data() + position + 8)} << 32 |
                     BigEndian32(stream.data() + position + 12);
            header = 16;
        }
        if (std::memcmp(stream.data() + position + 4, "jp2c", 4) == 0) {
            begin = position + header;
            return true;
        }
        if (length == 0 || length < header || length > stream.size() - position)
            return false;
        position += static_cast<size_t>(length);
    }
    return false;
}

// SOC, then SIZ: its length, capabilities, then Xsiz, Ysiz, XOsiz and YOsiz.
Status CheckJpeg2000Frame(const std::vector<uint8_t>& stream, int32_t columns, int32_t rows)
{
    size_t begin = 0;
    if (!FindCodestream(stream, begin) || begin + 4 + 2 + 2 + 16 > stream.size())
        return Status::Failure("the stream has no JPEG 2000 image size");
    const uint8_t* siz = stream.data() + begin;
    if (BigEndian16(siz) != 0xFF4F || BigEndian16(siz + 2) != 0xFF51)
        return Status::Failure("the stream has no JPEG 2000 image size");
    const int64_t width = int64_t{BigEndian32(siz + 8)} - BigEndian32(siz + 16);
    const int64_t height = int64_t{BigEndian32(siz + 12)} - BigEndian32(siz + 20);
    return SizeMatches(width, height, columns, rows);
}

// Every segment (1 to 15 of them) must produce columns x rows bytes, at most 64 per byte of
// stream.
Status CheckRleFrame(const std::vector<uint8_t>& stream, int32_t columns, int32_t rows)
{
    constexpr size_t kHeaderBytes = 64;
    constexpr uint64_t kMostBytesPerByte = 64;
    if (stream.size() < kHeaderBytes)
        return Status::Failure("the RLE stream is shorter than its header");
    constexpr uint32_t kMostSegments = 15;
    const uint32_t segments = LittleEndian32(stream.data());
    if (segments == 0 || segments > kMostSegments)
        return Status::Failure(StringPrintf("the RLE header names %u segments", segments));
    const uint64_t needed = uint64_t{segments} * static_cast<uint64_t>(int64_t{columns} * rows);
    if ((stream.size() - kHeaderBytes) * kMostBytesPerByte < needed)
        return Status::Failure(StringPrintf("the RLE stream of %zu bytes cannot hold %u segments of %d x %d samples",
                                            stream.size(), segments, columns, rows));
    return Status::Ok();
}

// The most samples one byte of a stream in syntax can give, or 0 where the decoder itself
// stops at the end of a short stream: the DCT processes code each block of 8 x 8 samples in at
// least one bit; JPEG 2000 skips empty code-blocks almost for free (and OpenJPEG decodes a
// short stream to noise), but even one byte per code-block of 64 x 64 samples is far below
// what an image with content takes. JPEG-LS codes a run of samples in a bit or two.
uint64_t MostSamplesPerByte(E_TransferSyntax syntax)
{
    if (syntax == EXS_JPEG2000LosslessOnly || syntax == EXS_JPEG2000)
        return 64 * 64;
    if (syntax >= EXS_JPEGProcess1 && syntax < EXS_JPEGProcess14)
        return 8 * 8 * 8;
    return 0;
}

// A stream far too short for the samples it declares: decoding it would take the memory of
// the whole frame for noise.
Status CheckStreamLength(const std::vector<uint8_t>& stream, E_TransferSyntax syntax, int32_t columns, int32_t rows)
{
    const uint64_t perByte = MostSamplesPerByte(syntax);
    const uint64_t samples = static_cast<uint64_t>(int64_t{columns} * rows);
    const uint64_t fewest = perByte == 0 ? 0 : (samples + perByte - 1) / perByte;
    if (stream.size() >= fewest)
        return Status::Ok();
    return Status::Failure(StringPrintf("a stream of %zu bytes cannot hold %d x %d samples (at least %llu bytes)",
                                        stream.size(), columns, rows, static_cast<unsigned long long>(fewest)));
}

Status CheckDeclaredSize(const std::vector<uint8_t>& stream, E_TransferSyntax syntax, int32_t columns, int32_t rows)
{
    switch (syntax) {
    case EXS_RLELossless:
        return CheckRleFrame(stream, columns, rows);
    case EXS_JPEG2000LosslessOnly:
    case EXS_JPEG2000:
        return CheckJpeg2000Frame(stream, columns, rows);
    default:
        break;
    }
    const bool jpeg = syntax >= EXS_JPEGProcess1 && syntax <= EXS_JPEGProcess14SV1;
    if (jpeg || syntax == EXS_JPEGLSLossless || syntax == EXS_JPEGLSLossy)
        return CheckJpegFrame(stream, columns, rows);
    return Status::Failure("no frame size can be read in this transfer syntax");
}
}  // namespace

Status CheckFrameSize(const std::vector<uint8_t>& stream, E_TransferSyntax syntax, int32_t columns, int32_t rows)
{
    const Status declared = CheckDeclaredSize(stream, syntax, columns, rows);
    return declared.ok() ? CheckStreamLength(stream, syntax, columns, rows) : declared;
}

int32_t JpegSamplePrecision(const std::vector<uint8_t>& stream)
{
    const size_t header = FindJpegFrameHeader(stream);
    return header == 0 ? 0 : stream[header + 2];
}
