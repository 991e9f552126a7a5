/*
 * Gives a sample type's size and range text, and picks the type that fits a series' bits and sign.
 */
#include "export/SampleType.h"

size_t SampleBytes(SampleType type)
{
    switch (type) {
        case SampleType::Int8:
        case SampleType::UInt8:
            return 1;
        case SampleType::Float32:
            return 4;
        case SampleType::Int16:
        case SampleType::UInt16:
            // Int16 shares the return after the switch; without a default label, compilers can
            // warn when a new type is not handled here.
            break;
    }
    return 2;
}

SampleType SourceSampleType(const SeriesAttributes& attributes)
{
    if (attributes.bitsAllocated == 8)
        return attributes.signedSamples ? SampleType::Int8 : SampleType::UInt8;
    if (attributes.bitsAllocated == 16 && !attributes.signedSamples)
        return SampleType::UInt16;
    // Other bit counts end here whatever their sign: 12 unsigned bits give Int16.
    return SampleType::Int16;
}

const char* SampleRangeText(SampleType type)
{
    switch (type) {
        case SampleType::UInt16:
            return "0..65535";
        case SampleType::Int8:
            return "-128..127";
        case SampleType::UInt8:
            return "0..255";
        case SampleType::Float32:
            return "the range of a float";
        case SampleType::Int16:
            break;
    }
    return "-32768..32767";
}
