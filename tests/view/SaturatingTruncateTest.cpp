/*
 * Checks the conversion from float to int32_t: fractions are dropped toward zero, values beyond
 * the range stop at its ends, and NaN becomes 0.
 */
#include "view/SaturatingTruncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

TEST(SaturatingTruncate, TruncatesTowardZeroAndHoldsTheEndsOfTheRange)
{
    struct Case {
        float value;
        int32_t expected;
    };
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    // The highest int32, 2147483647, has no exact float, so the upper limit is tested with the
    // floats on either side of it; the lowest, -2^31, is exact.
    const Case cases[] = {
        {-1024.7f, -1024},
        {3071.9f, 3071},
        {-0.9f, 0},
        {0.0f, 0},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {-2147483648.0f, lowest},
        {2147483648.0f, highest},
        {3.4028235e38f, highest},    // a value range that visited no voxel
        {-3.4028235e38f, lowest},
        {INFINITY, highest},
        {-INFINITY, lowest},
        {NAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SaturatingTruncate(c.value), c.expected);
    }
}
