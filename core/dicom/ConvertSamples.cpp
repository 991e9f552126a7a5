/*
 * Turns stored integer samples into floats and tracks their lowest and highest value in the same
 * loop. The public functions settle signedness once, by template argument for words and by mask
 * and sign for bytes, so the loops carry no test of it. The range is widened after the loop, by
 * the two extremes only.
 */
#include "dicom/ConvertSamples.h"

#include "cpu/VectorClones.h"

#include <climits>

namespace {
// Every 16-bit integer is exact as a float, and the conversion keeps order, so the range
// of the words is the range of the floats; integers make the loop vectorise.
template <typename Sample>
WITH_VECTOR_CLONES void ConvertWordsAs(const uint16_t* words, int64_t count, float* out, ValueRange* range)
{
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    for (int64_t i = 0; i < count; ++i) {
        // The cast to Sample gives the bits their meaning: 0xFFFF becomes -1 as int16_t and 65535
        // as uint16_t.
        const int32_t value = static_cast<Sample>(words[i]);
        out[i] = static_cast<float>(value);
        lowest = value < lowest ? value : lowest;
        highest = value > highest ? value : highest;
    }
    if (range != nullptr) {
        range->Widen(static_cast<float>(lowest));
        range->Widen(static_cast<float>(highest));
    }
}

template <typename Sample>
WITH_VECTOR_CLONES void WidenByWordsAs(const uint16_t* words, int64_t count, ValueRange& range)
{
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    for (int64_t i = 0; i < count; ++i) {
        const int32_t value = static_cast<Sample>(words[i]);
        lowest = value < lowest ? value : lowest;
        highest = value > highest ? value : highest;
    }
    range.Widen(static_cast<float>(lowest));
    range.Widen(static_cast<float>(highest));
}

WITH_VECTOR_CLONES void ConvertBytesMasked(const uint8_t* bytes, int64_t count, int32_t mask, int32_t sign, float* out,
                                           ValueRange* range)
{
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    for (int64_t i = 0; i < count; ++i) {
        // Flipping the sign bit and subtracting it extends the sign without a branch. With 6 bits
        // stored, mask is 63 and sign 32: byte 0xE1 is masked to 33, flipped to 1, and gives -31.
        // With sign 0 the masked byte stays as it is.
        const int32_t value = ((bytes[i] & mask) ^ sign) - sign;
        out[i] = static_cast<float>(value);
        lowest = value < lowest ? value : lowest;
        highest = value > highest ? value : highest;
    }
    if (range != nullptr) {
        range->Widen(static_cast<float>(lowest));
        range->Widen(static_cast<float>(highest));
    }
}
}  // namespace

void ConvertWords(const uint16_t* words, int64_t count, bool isSigned, float* out, ValueRange* range)
{
    if (isSigned)
        ConvertWordsAs<int16_t>(words, count, out, range);
    else
        ConvertWordsAs<uint16_t>(words, count, out, range);
}

void WidenByWords(const uint16_t* words, int64_t count, bool isSigned, ValueRange& range)
{
    if (isSigned)
        WidenByWordsAs<int16_t>(words, count, range);
    else
        WidenByWordsAs<uint16_t>(words, count, range);
}

void ConvertBytes(const uint8_t* bytes, int64_t count, bool isSigned, int32_t bitsStored, float* out, ValueRange* range)
{
    // A bitsStored outside 1 to 8 counts as 8, which keeps the shifts below valid and reads the
    // whole byte.
    const int32_t bits = bitsStored >= 1 && bitsStored <= 8 ? bitsStored : 8;
    ConvertBytesMasked(bytes, count, isSigned ? (1 << bits) - 1 : 0xFF, isSigned ? 1 << (bits - 1) : 0, out, range);
}
