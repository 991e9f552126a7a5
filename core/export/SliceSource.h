#pragma once

#include "report/Status.h"
#include "volume/SeriesAttributes.h"
#include "volume/VolumeGeometry.h"

#include <cstdint>

// Where an export reads its source: the volume's counts and pitches, where its voxels lie and
// what its values mean, and its slices a few at a time. Slice k (0 <= k < counts.z) is
// counts.x * counts.y floats, row 0 first, the value at column x, row y at element y * counts.x + x.
//
// The export acquires the two neighbours along z of each output slice, from several worker
// threads at once, and releases them once that output slice is computed. Output slices come
// in file order, give or take the few in flight, so a source that reads its slices on demand
// needs to hold only the ones acquired and not yet released. The same slice may be acquired
// by several threads at once, each acquisition released once.
//
// A source holds its values as floats or, where its files store them so, as the 16-bit words
// themselves (each value the whole word, two's complement when signed: the very values a load
// gives as floats, in half the memory and without converting them); valueType() tells which,
// and the slices are acquired through the one of Acquire and AcquireWords that it names.
enum class SliceValueType { Float, SignedWords, UnsignedWords };

class SliceSource {
public:
    virtual ~SliceSource() = default;

    virtual VolumeGeometry geometry() const = 0;
    // What the load learned of the series besides its voxels; none unless the source says.
    virtual SeriesAttributes attributes() const { return SeriesAttributes(); }
    virtual SliceValueType valueType() const { return SliceValueType::Float; }
    // Slice k's values, readable until the matching Release(k); null when they cannot be
    // had, and failure() then says why. Called on several threads at once. From a source of
    // floats; null from any other.
    virtual const float* Acquire(int32_t k) = 0;
    // The same from a source of words (valueType() not Float); null from any other.
    virtual const uint16_t* AcquireWords(int32_t) { return nullptr; }
    virtual void Release(int32_t k) = 0;
    // Whether each slice is written into memory when it is first acquired (read from its file
    // then), so that it is in the cache when the export reads it: the export then asks for no
    // prefetching, which would only take the processor's time.
    virtual bool WritesSlicesOnAcquire() const { return false; }
    // Whether every value of slice k is known, before it is acquired, to lie within
    // [-32768, 32767], so that the export need not look at them for it; false when not known.
    virtual bool KnownWithin16BitRange(int32_t) const { return false; }
    // Why an Acquire gave null, as one console line's text; Ok while none has, and never Ok
    // again once one has.
    virtual Status failure() const = 0;
};

// Slice k of source as its own type of sample: floats, or words as their own type (a signed
// word is read through int16_t, the same bytes); null when it cannot be had.
template <typename Sample>
const Sample* AcquireAs(SliceSource& source, int32_t k);

template <>
inline const float* AcquireAs<float>(SliceSource& source, int32_t k)
{
    return source.Acquire(k);
}

template <>
inline const uint16_t* AcquireAs<uint16_t>(SliceSource& source, int32_t k)
{
    return source.AcquireWords(k);
}

template <>
inline const int16_t* AcquireAs<int16_t>(SliceSource& source, int32_t k)
{
    return reinterpret_cast<const int16_t*>(source.AcquireWords(k));
}
