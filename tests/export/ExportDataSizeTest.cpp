/*
 * Checks the figures behind the export size slider: its range, the voxel counts and text for a
 * position, and the size in mebibytes. Expected numbers are written out, so a change in truncation
 * or in the order of arithmetic shows up.
 */
#include "export/ExportDataSize.h"
#include "tests/support/StderrCapture.h"

#include <gtest/gtest.h>

TEST(ExportDataSize, SliderRunsFromAFifthToFullResolution)
{
    struct Case {
        int32_t fullResX, minimum;
    };
    // The minimum is a fifth, truncated: 512 / 5 = 102.4 gives 102, and 4 gives 0. The largest
    // 32-bit value must pass without overflowing.
    const Case cases[] = {{512, 102}, {300, 60}, {5, 1}, {4, 0}, {0, 0}, {2147483647, 429496729}};
    for (const Case& c : cases) {
        const SliderRange range = ExportSliderRange(c.fullResX);
        EXPECT_EQ(range.minimum, c.minimum) << c.fullResX;
        EXPECT_EQ(range.maximum, c.fullResX) << c.fullResX;
    }
}

TEST(ExportDataSize, CountsAndTextFollowTheSlider)
{
    struct Case {
        AxisCounts fullResolution;
        int32_t position;
        AxisCounts expected;
        const char* text;
    };
    // The position becomes the x count, and y and z shrink by the same ratio, truncated. For 500 x
    // 333 x 100 at 250, y is 166.5, so 166, and z is 50. At 2 bytes a voxel that is 4150000 bytes,
    // shown as 4.0.
    const Case cases[] = {
        {{512, 512, 200}, 512, {512, 512, 200}, "Resolution(512, 512 200), file Size 100.0 Mbyte"},
        {{300, 300, 100}, 150, {150, 150, 50}, "Resolution(150, 150 50), file Size 2.1 Mbyte"},
        {{500, 333, 100}, 250, {250, 166, 50}, "Resolution(250, 166 50), file Size 4.0 Mbyte"},
        {{512, 512, 535}, 512, {512, 512, 535}, "Resolution(512, 512 535), file Size 267.5 Mbyte"},
        {{4, 9, 7}, 0, {0, 0, 0}, "Resolution(0, 0 0), file Size 0.0 Mbyte"},
        // 0 / 0 has no value: the derived counts are 0, not whatever a NaN converts to.
        {{0, 9, 7}, 0, {0, 0, 0}, "Resolution(0, 0 0), file Size 0.0 Mbyte"},
        // Sizes far beyond 32-bit byte counts stay exact in double.
        {{2147483647, 2147483647, 2147483647}, 2147483647, {2147483647, 2147483647, 2147483647},
         "Resolution(2147483647, 2147483647 2147483647), file Size 18889465905090301788160.0 Mbyte"},
    };
    for (const Case& c : cases) {
        const AxisCounts counts = OutputCountsAt(c.fullResolution, c.position);
        EXPECT_EQ(counts.x, c.expected.x) << c.text;
        EXPECT_EQ(counts.y, c.expected.y) << c.text;
        EXPECT_EQ(counts.z, c.expected.z) << c.text;
        EXPECT_EQ(ResolutionText(counts), c.text);
    }
}

TEST(ExportDataSize, SizeIsComputedInItsWrittenOrder)
{
    // x * 2.0 * y * z * (1 / 1024) * (1 / 1024), left to right.
    const AxisCounts counts{333, 777, 91};
    // Compared exactly, since another order of the factors could round differently.
    EXPECT_EQ(ExportDataMebibytes(counts), 333 * 2.0 * 777 * 91 * (1.0 / 1024) * (1.0 / 1024));
}

TEST(ExportDataSize, PrintsTheFullResolutionLine)
{
    StderrCapture console;
    PrintFullResolutionLine({512, 512, 200});
    EXPECT_EQ(console.text(), "512 512 200\n");
}
