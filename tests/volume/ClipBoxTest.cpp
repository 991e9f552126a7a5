#include "volume/ClipBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(ClipBox, LimitClipBoundLowersThenRaises)
{
    struct Case {
        int32_t position, axisCount, expected;
    };
    const Case cases[] = {
        {5, 10, 5}, {9, 10, 9}, {10, 10, 9}, {2147483647, 10, 9}, {-1, 10, 0}, {-2147483647 - 1, 10, 0},
        {3, 0, 0},  // an empty axis: lowered to -1, then raised to 0
        {0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimitClipBound(c.position, c.axisCount), c.expected) << c.position << " on " << c.axisCount;

    const ClipBox box = LimitClipBox({-3, 7, 1, 2, 5, -1}, {4, 3, 2});
    EXPECT_EQ(box.xmin, 0);
    EXPECT_EQ(box.xmax, 3);
    EXPECT_EQ(box.ymin, 1);
    EXPECT_EQ(box.ymax, 2);
    EXPECT_EQ(box.zmin, 1);
    EXPECT_EQ(box.zmax, 0);
}

// A file may declare a size of INT32_MIN (Rows 0x80000000 stored as UL): the last index of
// such an axis must not overflow, and every other count keeps count - 1.
TEST(ClipBox, TheLastIndexOfAnAxisNeverOverflows)
{
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    for (const int32_t count : {512, 1, 0, -5, std::numeric_limits<int32_t>::max()})
        EXPECT_EQ(LastIndex(count), count - 1) << count;
    EXPECT_EQ(LastIndex(lowest), lowest);
    const ClipBox whole = WholeClipBox({lowest, 4, lowest});
    EXPECT_EQ(whole.xmax, lowest);
    EXPECT_EQ(whole.ymax, 3);
    EXPECT_EQ(whole.zmax, lowest);
    EXPECT_EQ(LimitClipBound(7, lowest), 0);
    EXPECT_FALSE(CheckClipBox({0, 0, 0, 0, 0, 0}, {lowest, 1, 1}).ok());
}
