/*
 * Checks the CT window presets and their conversion to stored values. A preset is a centre and a
 * width in rescaled units; StoredWindowOf takes both with the series' rescale and the range of
 * stored values, and gives whole-number bounds.
 */
#include "view/WindowPresets.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

TEST(WindowPresets, CtWindowsAreTheUsualCentresAndWidths)
{
    const std::vector<WindowPreset>& presets = CtWindowPresets();
    // The loop below indexes expected by the presets' count, so a different size must end the test
    // first.
    ASSERT_EQ(presets.size(), 4u);
    const struct {
        const char* name;
        double center, width;
    } expected[] = {{"Brain", 40, 80}, {"Soft tissue", 40, 400}, {"Lung", -600, 1500}, {"Bone", 400, 1800}};
    for (size_t k = 0; k < presets.size(); ++k) {
        EXPECT_EQ(std::string(presets[k].name), expected[k].name);
        EXPECT_EQ(presets[k].center, expected[k].center) << expected[k].name;
        EXPECT_EQ(presets[k].width, expected[k].width) << expected[k].name;
    }
}

TEST(WindowPresets, StoredWindowUndoesTheRescaleThenClampsAndTruncates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double center, width;
        bool hasRescale;
        double slope, intercept;
        int32_t lowest, highest;
        StoredWindow expected;
    };
    // The ends are centre minus and plus half the width, and stored = (value - intercept) / slope.
    // CT brain has ends 0 and 80, and adding 1024 gives 1024 and 1104. Slope -1 gives 0 and -80,
    // which are swapped. Truncation takes -1.25 + 0.75 = -0.5 to 0. A NaN centre yields the whole
    // range, and the 1e300 width overflows to infinities that are clamped to -5 and 5.
    const Case cases[] = {
        {"CT brain", 40, 80, true, 1, -1024, -2000, 4000, {1024, 1104}},
        {"no rescale", -600, 1500, false, 1, -1024, -2000, 4000, {-1350, 150}},
        {"rescale not read", -600, 1500, false, 2, 7, -2000, 4000, {-1350, 150}},
        {"slope one half", 40, 80, true, 0.5, 0, -2000, 4000, {0, 160}},
        {"negative slope swaps the ends", 40, 80, true, -1, 0, -2000, 4000, {-80, 0}},
        {"slope 0 is no rescale", 40, 80, true, 0, 5, -2000, 4000, {0, 80}},
        {"clamped to the range", 400, 1800, false, 1, 0, 0, 1000, {0, 1000}},
        {"truncated toward zero", -1.25, 1.5, false, 1, 0, -10, 10, {-2, 0}},
        {"fractions", 40.5, 80, false, 1, 0, -10, 100, {0, 80}},
        {"a centre that is not a number", nan, 80, false, 1, 0, -5, 5, {-5, 5}},
        {"a width beyond every value", 0, 1e300, true, 1e-300, 0, -5, 5, {-5, 5}},
    };
    for (const Case& c : cases) {
        SeriesAttributes attributes;
        attributes.hasRescale = c.hasRescale;
        attributes.rescaleSlope = c.slope;
        attributes.rescaleIntercept = c.intercept;
        const StoredWindow window = StoredWindowOf(c.center, c.width, attributes, c.lowest, c.highest);
        EXPECT_EQ(window.minimum, c.expected.minimum) << c.name;
        EXPECT_EQ(window.maximum, c.expected.maximum) << c.name;
    }
}
