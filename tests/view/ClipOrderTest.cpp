/*
 * Checks which value, if any, ClipOrderTarget gives for a clip bound that has just changed. Each
 * table row names the changed bound and both current values, and an empty target means that the
 * pair is already in order.
 */
#include "view/ClipOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(ClipOrderTarget, MovesTheChangedBoundNextToTheOtherOnlyWhenOutOfOrder)
{
    struct Case {
        ClipBound changed;
        int32_t minimum;
        int32_t maximum;
        std::optional<int32_t> target;
    };
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    // Equal bounds count as out of order. A minimum of 400 against a maximum of 300 goes to 300 -
    // 1 = 299, and a maximum of 3 against a minimum of 100 goes to 100 + 1 = 101.
    const Case cases[] = {
        {ClipBound::Minimum, 10, 300, std::nullopt},
        {ClipBound::Maximum, 10, 300, std::nullopt},
        {ClipBound::Minimum, 400, 300, 299},
        {ClipBound::Minimum, 300, 300, 299},
        {ClipBound::Minimum, 5, 0, -1},
        {ClipBound::Maximum, 100, 100, 101},
        {ClipBound::Maximum, 100, 3, 101},
        {ClipBound::Maximum, 511, 511, 512},
        // The ends of int32 wrap as 32-bit arithmetic does, without overflowing.
        {ClipBound::Minimum, lowest, lowest, highest},
        {ClipBound::Maximum, highest, highest, lowest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " " << c.maximum);
        EXPECT_EQ(ClipOrderTarget(c.changed, c.minimum, c.maximum), c.target);
    }
}
