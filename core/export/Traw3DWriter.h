#pragma once

#include "output/OutputFile.h"
#include "report/Status.h"
#include "volume/AxisTriple.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

// Writes a traw3D_ss file strictly in file order: a 36-byte header (counts x, y, z as
// little-endian int32 at bytes 0, 4, 8; pitches x, y, z in millimetres as little-endian
// IEEE doubles at bytes 12, 20, 28; no padding, no magic), then signed 16-bit samples,
// little endian, x fastest, then y, then z: 36 + 2 * x * y * z bytes in all.
// The file is an OutputFile: it takes the target's place only at Commit, and failures are
// reported as OutputFile reports them.
// Samples come already in file form (see PutSample), so that the resampler can lay them
// out as it computes them and the stream takes them without another pass.
class Traw3DWriter {
public:
    static const size_t kHeaderBytes = 36;

    static std::array<unsigned char, kHeaderBytes> EncodeHeader(const AxisCounts& counts, const AxisValues& pitches);

    Status Open(const std::string& path) { return file_.Open(path); }
    Status WriteHeader(const AxisCounts& counts, const AxisValues& pitches);
    // count samples, 2 * count bytes as PutSample stores them.
    Status WriteSamples(const unsigned char* samples, size_t count) { return file_.Write(samples, 2 * count); }
    // The whole file's size, header included, told before its samples (OutputFile::Reserve).
    void Reserve(uint64_t bytes) { file_.Reserve(bytes); }
    // Every byte written (OutputFile::Finish); then Commit puts the file in place.
    Status Finish() { return file_.Finish(); }
    Status Commit() { return file_.Commit(); }
    Status Close() { return file_.Close(); }

private:
    OutputFile file_;
};

// Stores one sample as the file holds it: two's complement, little endian, at at[0], at[1].
inline void PutSample(int16_t sample, unsigned char* at)
{
    // On a little-endian host the sample's own bytes are the file's: a plain copy, which
    // lets the compiler store many samples at once instead of splitting each into bytes.
    constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    if constexpr (kLittleEndianHost) {
        std::memcpy(at, &sample, sizeof sample);
    } else {
        const uint16_t bits = static_cast<uint16_t>(sample);
        at[0] = static_cast<unsigned char>(bits);
        at[1] = static_cast<unsigned char>(bits >> 8);
    }
}
