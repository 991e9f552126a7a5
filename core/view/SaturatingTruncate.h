#pragma once

#include <cstdint>

// value truncated toward zero and held within int32: an empty volume's value range
// (about +-3.4e38) would otherwise make the conversion undefined. NaN gives 0.
inline int32_t SaturatingTruncate(float value)
{
    if (value != value)
        return 0;
    if (!(value > -2147483648.0f))
        return INT32_MIN;
    if (!(value < 2147483648.0f))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}
