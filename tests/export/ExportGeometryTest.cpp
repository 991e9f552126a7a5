/*
 * Pins down the arithmetic that turns a volume's pitches and an inclusive clipping box into an
 * export grid. The smallest pitch sets the full-resolution voxel size, the box's extent divided by
 * it gives the counts, and the chosen counts in turn give sampling rates and output pitches.
 * Results are compared exactly, so the order of operations and the truncation are part of what is
 * tested.
 */
#include "export/ExportGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

// The expected order is: m is the smaller of y and z, and then x is taken only if m > x. For (0.2,
// 0.3, 0.4), m is 0.3, which exceeds 0.2, so x comes out.
TEST(ExportGeometry, SmallestPitchComparesInItsOwnOrder)
{
    struct Case {
        double x, y, z, expected;
    };
    const Case cases[] = {
        {0.7, 0.7, 1.25, 0.7}, {0.5, 0.6, 0.4, 0.4}, {0.9, 0.3, 0.4, 0.3}, {0.2, 0.3, 0.4, 0.2},
        {1.0, 1.0, 1.0, 1.0},  {-1.0, 0.5, 2.0, -1.0}, {0.5, 0.5, 0.0, 0.0},
        // NaN answers every comparison with false, so the order decides what comes out.
        {0.5, kNaN, 0.4, 0.4},  // m = z, then 0.4 > 0.5 fails: m
        {kNaN, 0.6, 0.4, 0.4},  // m = 0.4, 0.4 > NaN fails: m
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmallestPitch(c.x, c.y, c.z), c.expected) << c.x << " " << c.y << " " << c.z;
    // Needs isnan, because NaN is unequal even to itself and an EXPECT_EQ in the table could not
    // pass.
    EXPECT_TRUE(std::isnan(SmallestPitch(0.5, 0.6, kNaN)));  // m = NaN, NaN > 0.5 fails: NaN
}

TEST(ExportGeometry, FullResolutionCountsMultiplyThenDivideAndTruncate)
{
    struct Case {
        double pitchX, pitchY, pitchZ;
        ClipBox box;
        AxisCounts expected;
    };
    // The box includes both ends, so 0 to 9 is 10 slices: 10 * 2.0 / 0.5 = 40. Fractions are
    // dropped: 300 * 1.25 / 0.7 is about 535.7 and gives 535, and 7 * 0.8 / 0.5 = 11.2 gives 11.
    const Case cases[] = {
        {0.5, 0.5, 2.0, {0, 99, 0, 99, 0, 9}, {100, 100, 40}},
        {0.5, 0.5, 0.5, {3, 5, 0, 0, 2, 9}, {3, 1, 8}},
        // 3 * 0.7 / 0.7 is just below 3 in double: truncated, not rounded.
        {0.7, 1.0, 1.0, {0, 2, 0, 2, 0, 2}, {2, 4, 4}},
        {0.7, 0.7, 1.25, {0, 511, 0, 511, 0, 299}, {512, 512, 535}},
        {0.8, 0.5, 1.25, {0, 6, 0, 4, 0, 3}, {11, 5, 10}},
    };
    for (const Case& c : cases) {
        AxisCounts counts;
        const Status result = FullResolutionCounts({{512, 512, 300}, {c.pitchX, c.pitchY, c.pitchZ}}, c.box, counts);
        ASSERT_TRUE(result.ok()) << result.message();
        EXPECT_EQ(counts.x, c.expected.x);
        EXPECT_EQ(counts.y, c.expected.y);
        EXPECT_EQ(counts.z, c.expected.z);
    }
}

TEST(ExportGeometry, RefusesWhatNoGridCanBeMadeOf)
{
    struct Case {
        const char* what;
        int depth;
        double pitchX, pitchY, pitchZ;
        ClipBox box;
        const char* message;
    };
    // The volume is 2 x 2 with the given depth, so 0:1 is the full range on each axis of a loaded
    // one. The count limits are met from both sides: 2 * 1073741824 / 1.0 is 2^31, one more than a
    // 32-bit count can hold, and 2 * 1e300 / 1e-300 overflows even double to infinity.
    const Case cases[] = {
        {"no volume", 0, 0.5, 0.5, 0.5, {0, 0, 0, 0, 0, 0}, "cannot export: no volume is loaded"},
        {"two slices at one position", 2, 0.5, 0.5, 0.0, {0, 1, 0, 1, 0, 1},
         "cannot export: the voxel pitch (0.500000 0.500000 0.000000) is not positive and finite"},
        {"no pixel spacing", 2, -1.0, -1.0, 1.0, {0, 1, 0, 1, 0, 1},
         "cannot export: the voxel pitch (-1.000000 -1.000000 1.000000) is not positive and finite"},
        {"NaN pitch", 2, kNaN, 0.5, 0.5, {0, 1, 0, 1, 0, 1},
         "cannot export: the voxel pitch (nan 0.500000 0.500000) is not positive and finite"},
        {"infinite pitch", 2, 0.5, kInfinity, 0.5, {0, 1, 0, 1, 0, 1},
         "cannot export: the voxel pitch (0.500000 inf 0.500000) is not positive and finite"},
        {"x beyond its axis", 2, 0.5, 0.5, 0.5, {0, 2, 0, 1, 0, 1},
         "cannot export: clipping box X 0:2 is not an ordered range within 0:1"},
        {"reversed z", 2, 0.5, 0.5, 0.5, {0, 1, 0, 1, 1, 0},
         "cannot export: clipping box Z 1:0 is not an ordered range within 0:1"},
        {"negative y", 2, 0.5, 0.5, 0.5, {0, 1, -1, 1, 0, 1},
         "cannot export: clipping box Y -1:1 is not an ordered range within 0:1"},
        // With pitch x 2^-20: y = 2 * 1000 * 2^20 fits 32 bits, z = 2 * 5000 * 2^20 does not.
        {"a count beyond 32 bits", 2, 1.0 / 1048576, 1000.0, 5000.0, {0, 1, 0, 1, 0, 1},
         "cannot export: the full-resolution grid (2 2097152000 10485760000) exceeds 2147483647 voxels on an axis"},
        {"a count of exactly 2^31", 2, 1.0, 1073741824.0, 1.0, {0, 1, 0, 1, 0, 1},
         "cannot export: the full-resolution grid (2 2147483648 2) exceeds 2147483647 voxels on an axis"},
        {"an infinite count", 2, 1e-300, 1e300, 1.0, {0, 1, 0, 1, 0, 1},
         "cannot export: the full-resolution grid (2 inf 2e+300) exceeds 2147483647 voxels on an axis"},
    };
    for (const Case& c : cases) {
        // Values no calculation would give, so the check on counts.x below shows that a refused
        // call leaves the output untouched.
        AxisCounts counts{-7, -7, -7};
        const Status result = FullResolutionCounts({{2, 2, c.depth}, {c.pitchX, c.pitchY, c.pitchZ}}, c.box, counts);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.message(), c.message) << c.what;
        EXPECT_EQ(counts.x, -7) << c.what;
    }
}

TEST(ExportGeometry, RatesAndOutputPitches)
{
    const AxisValues volumePitches{0.5, 0.5, 2.0};
    const ClipBox box{0, 99, 0, 99, 0, 9};
    // A rate is the box's extent over the output count, in source voxels per output voxel: 100 /
    // 100 = 1, 100 / 50 = 2 and 10 / 40 = 0.25. A rate below 1 means the axis is sampled more
    // finely than the volume.
    const AxisValues rates = SamplingRates(box, {100, 50, 40});
    EXPECT_EQ(rates.x, 1.0);
    EXPECT_EQ(rates.y, 2.0);
    EXPECT_EQ(rates.z, 0.25);
    // The source pitch times the rate: 0.5 * 2 = 1.0 in y and 2.0 * 0.25 = 0.5 in z.
    const AxisValues pitches = OutputPitches(volumePitches, rates);
    EXPECT_EQ(pitches.x, 0.5);
    EXPECT_EQ(pitches.y, 1.0);
    EXPECT_EQ(pitches.z, 0.5);

    // Counts of 0, which a slider at 0 yields, divide to infinity in floating point instead of
    // trapping, and the infinity carries over into the output pitches.
    const AxisValues empty = SamplingRates(box, {0, 0, 0});
    EXPECT_EQ(empty.x, kInfinity);
    EXPECT_EQ(OutputPitches(volumePitches, empty).z, kInfinity);
    // Divided, not multiplied by a reciprocal: 3 / 7 exactly as division rounds it.
    EXPECT_EQ(SamplingRates({0, 2, 0, 2, 0, 2}, {7, 7, 7}).x, 3.0 / 7);
}
