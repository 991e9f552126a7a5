#pragma once

#include "volume/SeriesAttributes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The type of an export file's samples. A traw3D_ss file holds Int16 alone; a NIfTI file
// holds the source's own type (SourceSampleType), or Float32 for rescaled values.
enum class SampleType { Int16, UInt16, Int8, UInt8, Float32 };

// Bytes of one sample: 2, 2, 1, 1, 4.
size_t SampleBytes(SampleType type);

// The type that holds every stored value of a series as it is: 8 or 16 bits, signed or not, as
// its first slice says; Int16 when not known (a volume made without files).
SampleType SourceSampleType(const SeriesAttributes& attributes);

// The range a type's samples can hold, as a console line names it ("-32768..32767").
const char* SampleRangeText(SampleType type);

// Stores value as a file holds it: little endian, at at[0 .. sizeof value - 1].
template <typename T>
inline void PutLittleEndian(T value, unsigned char* at)
{
    // On a little-endian host the value's own bytes are the file's: a plain copy, which lets
    // the compiler store many values at once.
    constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    if constexpr (kLittleEndianHost) {
        std::memcpy(at, &value, sizeof value);
    } else {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (size_t i = 0; i < sizeof value; ++i)
            at[i] = bytes[sizeof value - 1 - i];
    }
}
