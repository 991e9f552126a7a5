/*
 * Checks the picture RenderSlice draws from small volumes made in memory. Each test fills a
 * volume, adjusts the settings WholeBox gives, renders into a Picture prefilled with a marker byte
 * and reads pixels back as clip colour or grey. The early tests take window, sampling, clipping
 * and refusal one at a time, and the last compares whole pictures with a plain formula.
 */
#include "tests/support/VolumeFixture.h"
#include "view/RenderSlice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
// Prefilling with this value shows which bytes the renderer left alone: the fourth of each pixel,
// or the whole buffer when it returns false.
constexpr uint8_t kUntouched = 0xAB;

struct Picture {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kPictureBytes, kUntouched);
    // A pixel takes four bytes and rows follow one another: with a side of 700, row 1, column 2
    // starts at byte (700 + 2) * 4 = 2808.
    const uint8_t* pixel(int row, int column) const { return &bytes[(static_cast<size_t>(row) * kPictureSide + column) * 4]; }
    // The clip colour has unequal channels, so it cannot be mistaken for a grey.
    bool clipped(int row, int column) const
    {
        const uint8_t* p = pixel(row, column);
        return p[0] == 192 && p[1] == 0 && p[2] == 0;
    }
    // Unequal channels record a test failure, but the first is still returned so the caller's
    // comparison goes on.
    uint8_t grey(int row, int column) const
    {
        const uint8_t* p = pixel(row, column);
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
        return p[0];
    }
};

// Settings that show one slice with the upper clip bounds at the last index of each axis. The
// position is the negated slice index, so slice 5 is stored as -5. The lower bounds keep the
// values ViewSettings starts with.
ViewSettings WholeBox(const TVolume& volume, int slice = 0)
{
    ViewSettings settings;
    settings.slicePosition = -slice;
    settings.windowMin = 0;
    settings.windowMax = 255;
    settings.clip.xmax = volume.width - 1;
    settings.clip.ymax = volume.height - 1;
    settings.clip.zmax = volume.depth - 1;
    return settings;
}

// The picture columns (rows) inside a clip box of one source column (row) are those
// sampling it.
bool Samples(const TVolume& volume, bool alongX, int pictureIndex, int sourceIndex)
{
    ViewSettings settings = WholeBox(volume);
    // References into settings let the same code narrow either axis to one source index.
    int32_t& minimum = alongX ? settings.clip.xmin : settings.clip.ymin;
    int32_t& maximum = alongX ? settings.clip.xmax : settings.clip.ymax;
    minimum = sourceIndex;
    maximum = sourceIndex;
    Picture picture;
    EXPECT_TRUE(RenderSlice(volume, settings, picture.bytes.data()));
    // The volumes passed here are one voxel across on the other axis, so row 0 or column 0 speaks
    // for the whole line.
    return alongX ? !picture.clipped(0, pictureIndex) : !picture.clipped(pictureIndex, 0);
}
}  // namespace

TEST(RenderSlice, MapsValuesToTruncatedGreyThroughTheWindow)
{
    struct Case {
        int windowMin, windowMax;
        float value;
        uint8_t grey;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The grey is (value - min) / (max - min), held to 0..1, times 255 and cut. Value 50 in 0..100
    // gives 127.5, so 127; a reversed window 100..0 turns 25 into 0.75, so 191. With 10..10 the
    // division is by zero: 11 gives infinity and 255, 9 gives minus infinity and 0, and 10 gives
    // NaN, which becomes 0.
    const Case cases[] = {
        {0, 255, 128, 128},   {0, 255, 255, 255}, {0, 255, 300, 255}, {0, 255, -5, 0},
        {0, 100, 50, 127},    {-1000, 1000, 0, 127},
        {10, 10, 11, 255},    {10, 10, 10, 0},    {10, 10, 9, 0},
        {100, 0, 0, 255},     {100, 0, 100, 0},   {100, 0, 25, 191},
        {0, 255, nan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.windowMin << ".." << c.windowMax << " value " << c.value);
        TVolume volume;
        // With a single voxel every picture pixel samples the same value, so opposite corners must
        // agree.
        FillVolume(volume, 1, 1, 1, [&](int, int, int) { return c.value; });
        ViewSettings settings = WholeBox(volume);
        settings.windowMin = c.windowMin;
        settings.windowMax = c.windowMax;
        Picture picture;
        ASSERT_TRUE(RenderSlice(volume, settings, picture.bytes.data()));
        EXPECT_EQ(picture.grey(0, 0), c.grey);
        EXPECT_EQ(picture.grey(699, 699), c.grey);
        EXPECT_EQ(picture.pixel(350, 350)[3], kUntouched);
    }
}

TEST(RenderSlice, SamplesTheNearestSourceColumnAndRow)
{
    struct Case {
        int size;
        std::vector<std::pair<int, int>> pictureToSource;
    };
    // A picture index p samples source index (p + 0.5) * size / 700, cut to a whole number. At
    // size 512, p = 2 gives 1.83, so 1, and p = 3 gives 2.56, so 2; at size 1024, p = 3 gives
    // 5.12, so 5.
    const Case cases[] = {
        {700, {{0, 0}, {1, 1}, {350, 350}, {699, 699}}},
        {512, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {349, 255}, {350, 256}, {698, 510}, {699, 511}}},
        {1024, {{0, 0}, {1, 2}, {2, 3}, {3, 5}, {349, 511}, {350, 512}, {698, 1021}, {699, 1023}}},
        {1, {{0, 0}, {350, 0}, {699, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TVolume wide;
        // The values do not matter here, because Samples looks only for the clip colour.
        FillVolume(wide, c.size, 1, 1, [](int, int, int) { return 0.0f; });
        TVolume tall;
        FillVolume(tall, 1, c.size, 1, [](int, int, int) { return 0.0f; });
        for (const auto& [picture, source] : c.pictureToSource) {
            EXPECT_TRUE(Samples(wide, true, picture, source)) << picture << " -> " << source;
            EXPECT_TRUE(Samples(tall, false, picture, source)) << picture << " -> " << source;
            // Rejecting the next index as well shows that the clip box really separates
            // neighbours; the last index has no neighbour to try.
            if (source + 1 < c.size) {
                EXPECT_FALSE(Samples(wide, true, picture, source + 1));
                EXPECT_FALSE(Samples(tall, false, picture, source + 1));
            }
        }
    }
}

TEST(RenderSlice, PaintsEverythingOutsideTheClipBoxInTheClipColour)
{
    TVolume volume;
    FillVolume(volume, 700, 700, 8, [](int, int, int) { return 100.0f; });
    TVolume narrow;
    FillVolume(narrow, 512, 4, 1, [](int, int, int) { return 100.0f; });

    struct Case {
        const char* name;
        const TVolume& volume;
        int slice, xMin, xMax, zMin, zMax;
        int firstInside, lastInside;  // picture columns inside; firstInside -1: none
    };
    // A minimum past the axis is pulled back to the last index: 800 on 512 columns becomes 511,
    // which only picture column 699 samples (699.5 * 512 / 700 = 511.6). A maximum of -1 is not
    // raised to 0, so nothing is inside. A slice outside the z bounds still gives a picture,
    // painted wholly in the clip colour.
    const Case cases[] = {
        {"x 10..20", volume, 5, 10, 20, 0, 7, 10, 20},
        {"x minimum above the axis acts as its last column", narrow, 0, 800, 600, 0, 0, 699, 699},
        {"x maximum -1", volume, 5, 0, -1, 0, 7, -1, -1},
        {"x minimum above x maximum", volume, 5, 30, 20, 0, 7, -1, -1},
        {"slice below z minimum", volume, 5, 0, 699, 6, 7, -1, -1},
        {"slice above z maximum", volume, 5, 0, 699, 0, 4, -1, -1},
        {"negative z minimum acts as 0", volume, 0, 0, 699, -3, 0, 0, 699},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewSettings settings = WholeBox(c.volume, c.slice);
        settings.clip.xmin = c.xMin;
        settings.clip.xmax = c.xMax;
        settings.clip.zmin = c.zMin;
        settings.clip.zmax = c.zMax;
        Picture picture;
        ASSERT_TRUE(RenderSlice(c.volume, settings, picture.bytes.data()));
        for (int column = 0; column < kPictureSide; ++column) {
            const bool inside = column >= c.firstInside && column <= c.lastInside && c.firstInside >= 0;
            for (int row : {0, 699}) {
                // ASSERT ends the test at the first wrong pixel instead of reporting up to 1400 of
                // them.
                ASSERT_EQ(picture.clipped(row, column), !inside) << "row " << row << " column " << column;
                EXPECT_EQ(picture.pixel(row, column)[3], kUntouched);
            }
        }
    }
}

TEST(RenderSlice, ProducesNoPictureWithoutASliceToShow)
{
    TVolume empty;
    TVolume unreadable;  // what a folder of files that cannot be opened gives
    FillVolume(unreadable, 0, 0, 2, [](int, int, int) { return 0.0f; });
    TVolume volume;
    FillVolume(volume, 4, 4, 3, [](int, int, int) { return 1.0f; });

    struct Case {
        const char* name;
        const TVolume& volume;
        int slicePosition;
    };
    // Position 1 means index -1, and -3 means index 3, one past the last of three slices. The
    // lowest int32 has no positive counterpart, so negating it in 32 bits would overflow.
    const Case cases[] = {
        {"no volume", empty, 0},
        {"0 x 0 slices", unreadable, 0},
        {"slice index -1", volume, 1},
        {"slice index depth", volume, -3},
        {"most negative position", volume, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewSettings settings = WholeBox(c.volume);
        settings.slicePosition = c.slicePosition;
        Picture picture;
        EXPECT_FALSE(RenderSlice(c.volume, settings, picture.bytes.data()));
        // A refused render must leave the whole buffer as it was, not a partly drawn picture.
        EXPECT_EQ(picture.bytes, std::vector<uint8_t>(kPictureBytes, kUntouched));
    }
}

// Every pixel of pictures of varied slices against the formula written out one pixel at a time:
// the renderer's shortcuts (rows worked out once, levels computed several at a time) must give
// the same bytes, and the fourth byte stays as it was.
TEST(RenderSlice, GivesEveryPixelOfTheOnePixelFormula)
{
    // NaN, infinities and values near the float limit exercise the clamping, 12.9 a fraction, and
    // -0 the sign of zero.
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 3.4e38f, -3.4e38f, 12.9f, -0.0f};
    // The result depends only on x and y, so the check below can call it again for the expected
    // value. The unsigned products wrap without undefined behaviour.
    auto value = [&](int x, int y, int) {
        const uint32_t hash = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
        // The cast to int32_t comes before the subtraction, since unsigned arithmetic would wrap
        // below zero. Ordinary values run from -1500 / 3 = -500 to 3499 / 3, about 1166.3.
        return hash % 97 == 0 ? specials[hash % 7] : static_cast<float>(static_cast<int32_t>(hash % 5000) - 1500) / 3.0f;
    };
    struct Case {
        int width, height, windowMin, windowMax, xMin, xMax, yMin, yMax;
    };
    // The cases cover shrinking and enlarging, clip boxes smaller than the slice, a reversed
    // window (500..-500) and one of no width (7..7).
    const Case cases[] = {
        {512, 512, -1024, 3071, 0, 511, 0, 511}, {333, 901, 0, 255, 20, 300, 100, 800},
        {1024, 7, 500, -500, 3, 1000, 0, 6},     {700, 700, 7, 7, 0, 699, 0, 699},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TVolume volume;
        FillVolume(volume, c.width, c.height, 1, value);
        // The values are given by position, so they depend on the member order of ViewSettings:
        // slice position, window, then the x, y and z bounds.
        const ViewSettings settings{0, c.windowMin, c.windowMax, c.xMin, c.xMax, c.yMin, c.yMax, 0, 0};
        Picture picture;
        ASSERT_TRUE(RenderSlice(volume, settings, picture.bytes.data()));
        const float lo = static_cast<float>(c.windowMin);
        const float hi = static_cast<float>(c.windowMax);
        for (int r = 0; r < kPictureSide; ++r) {
            // Adding 0.5 samples at the pixel's centre. The row depends on r alone, so it is found
            // once per picture row.
            const int sy = static_cast<int>((r + 0.5) * (c.height / 700.0));
            for (int column = 0; column < kPictureSide; ++column) {
                const int sx = static_cast<int>((column + 0.5) * (c.width / 700.0));
                const uint8_t* p = picture.pixel(r, column);
                ASSERT_EQ(p[3], kUntouched);
                if (sx < c.xMin || sx > c.xMax || sy < c.yMin || sy > c.yMax) {
                    ASSERT_TRUE(picture.clipped(r, column)) << r << " " << column;
                    continue;
                }
                // For the window 7..7 this divides by zero, giving an infinity that the clamps
                // bring to 0 or 1, or NaN for the value 7 itself.
                float t = (value(sx, sy, 0) - lo) / (hi - lo);
                if (t < 0.0f)
                    t = 0.0f;
                if (t > 1.0f)
                    t = 1.0f;
                // Both clamps let NaN through, as its comparisons are false. Only NaN differs from
                // itself, and it must be caught here because converting it to int is undefined.
                const uint8_t grey = t != t ? 0 : static_cast<uint8_t>(static_cast<int>(static_cast<double>(t) * 255.0));
                ASSERT_EQ(picture.grey(r, column), grey) << r << " " << column;
            }
        }
    }
}
