#include "view/Int32Truncation.h"

#include <limits>

int32_t TruncateToInt32(float value)
{
    // -2^31 and 2^31 are exact floats; every float strictly between them truncates into range.
    constexpr float kLowest = -2147483648.0f;
    constexpr float kBeyondHighest = 2147483648.0f;
    if (value != value)
        return 0;
    if (value <= kLowest)
        return std::numeric_limits<int32_t>::min();
    if (value >= kBeyondHighest)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}
