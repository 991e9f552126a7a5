/*
 * Encodes the header byte by byte, so that its layout does not depend on the host's byte order,
 * and passes it to the OutputFile in a single write. It has to be written before the first
 * samples.
 */
#include "export/Traw3DWriter.h"

#include <cstring>

namespace {
void PutLittleEndian(uint64_t bits, int byteCount, unsigned char* at)
{
    // Lowest byte first: a count of 512 (0x200) becomes the bytes 00 02 00 00.
    for (int i = 0; i < byteCount; ++i)
        at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

void PutCount(int32_t count, unsigned char* at)
{
    PutLittleEndian(static_cast<uint32_t>(count), 4, at);
}

void PutPitch(double pitch, unsigned char* at)
{
    uint64_t bits = 0;
    // Copies the double's bit pattern; a cast would convert the value and lose its fraction.
    std::memcpy(&bits, &pitch, sizeof bits);
    PutLittleEndian(bits, 8, at);
}
}  // namespace

std::array<unsigned char, Traw3DWriter::kHeaderBytes> Traw3DWriter::EncodeHeader(const AxisCounts& counts,
                                                                                  const AxisValues& pitches)
{
    std::array<unsigned char, kHeaderBytes> header{};
    PutCount(counts.x, &header[0]);
    PutCount(counts.y, &header[4]);
    PutCount(counts.z, &header[8]);
    PutPitch(pitches.x, &header[12]);
    PutPitch(pitches.y, &header[20]);
    PutPitch(pitches.z, &header[28]);
    return header;
}

Status Traw3DWriter::WriteHeader(const AxisCounts& counts, const AxisValues& pitches)
{
    const auto header = EncodeHeader(counts, pitches);
    return file_.Write(header.data(), header.size());
}
