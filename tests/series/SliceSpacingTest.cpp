/*
 * Checks how the distance between slices is measured along their normal, and when slices that also
 * shift sideways are reported as a gantry tilt. SlicePitch and TiltWarning are called on
 * placements built in memory; then a tilted series is written to disk and loaded, to see the same
 * warning and pitch come out of LoadSeries.
 */
#include "series/LoadSeries.h"
#include "series/SliceSpacing.h"
#include "tests/support/PlacementOf.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {
// Sine and cosine of 45 degrees, so that (0, kRoot, kRoot) has length 1.
const double kRoot = std::sqrt(0.5);
}  // namespace

TEST(SliceSpacing, ThePitchIsTheStepAlongTheNormal)
{
    struct Case {
        const char* name;
        std::vector<double> orientation;
        std::vector<double> first, second;
        double pitch;
    };
    // The pitch is the step's share along the normal, without its sign. The step (4, -9, 1.25) is
    // about 9.9 long but gives 1.25 along z; the oblique normal is (0, -kRoot, kRoot), and the
    // step along it gives 2.5 + 2.5 = 5.
    const Case cases[] = {
        {"axial", {1, 0, 0, 0, 1, 0}, {-3.1, 7.7, -100}, {-3.1, 7.7, -102.5}, 2.5},
        {"axial, off the normal", {1, 0, 0, 0, 1, 0}, {0, 0, 10}, {4, -9, 11.25}, 1.25},
        {"no orientation", {}, {0, 0, 10}, {3, 0, 7}, 3},
        {"sagittal", {0, 1, 0, 0, 0, -1}, {-20, 5, 5}, {-21.625, 5, 5}, 1.625},
        {"coronal", {1, 0, 0, 0, 0, -1}, {1, 30, 2}, {1, 27, 2}, 3},
        {"oblique", {1, 0, 0, 0, kRoot, kRoot}, {0, 0, 0}, {0, -5 * kRoot, 5 * kRoot}, 5},
    };
    for (const Case& c : cases) {
        const double pitch = SlicePitch(PlacementOf(c.first, c.orientation), c.first.data(), c.second.data());
        EXPECT_NEAR(pitch, c.pitch, 1e-12) << c.name;
    }
    // Axial: exactly |z1 - z0|, as the export always had it.
    const double first[3] = {0.1, 0.2, -17.3};
    const double second[3] = {0.7, 0.9, -18.9};
    // Compared exactly: the normal is (0, 0, 1), so no rounding may creep in from x and y.
    EXPECT_EQ(SlicePitch(PlacementOf({}, {1, 0, 0, 0, 1, 0}), first, second), std::fabs(first[2] - second[2]));
}

TEST(SliceSpacing, AStepOffTheNormalIsAGantryTilt)
{
    const std::vector<double> axial = {1, 0, 0, 0, 1, 0};
    const double tilt = 15.0 * M_PI / 180.0;
    struct Case {
        const char* name;
        SlicePlacement first, second;
        std::optional<std::string> warning;
    };
    // The tilted step is 2 mm long, of which 2 * cos(15 degrees) = 1.93185 run along the normal.
    // Without an orientation there is no normal to tilt from, and two slices in one place give no
    // direction.
    const Case cases[] = {
        {"along the normal", PlacementOf({0, 0, 0}, axial), PlacementOf({0, 0, -2}, {}), std::nullopt},
        {"tilted 15 degrees", PlacementOf({0, 0, 0}, axial), PlacementOf({0, 2 * std::sin(tilt), 2 * std::cos(tilt)}, {}),
         "warning: the slices do not advance along their normal (gantry tilt of 15.00 degrees): the export samples "
         "them onto a straight grid, 1.93185 mm apart along the normal"},
        {"a hair off", PlacementOf({0, 0, 0}, axial), PlacementOf({0, 0.0001, 2}, {}), std::nullopt},
        {"no orientation", PlacementOf({0, 0, 0}, {}), PlacementOf({0, 1, 2}, {}), std::nullopt},
        {"second not placed", PlacementOf({0, 0, 0}, axial), PlacementOf({}, {}), std::nullopt},
        {"one place", PlacementOf({0, 0, 0}, axial), PlacementOf({0, 0, 0}, {}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TiltWarning(c.first, c.second), c.warning) << c.name;
}

TEST(SliceSpacing, ATiltedSeriesLoadsWithItsWarningFirst)
{
    TempFolder folder;
    for (int k = 0; k < 3; ++k) {
        DicomSliceFields fields;
        fields.pixelSpacing = "0.5\\0.5";
        char position[64];
        // Each step is 2 mm sideways and 10 mm along z: atan(2 / 10) is the 11.31 degrees of the
        // warning.
        std::snprintf(position, sizeof position, "0\\%d\\%d", 2 * k, 10 * k);
        fields.imagePosition = position;
        // The axial orientation is needed, since without one no tilt is reported.
        fields.extra = {{0x0020, 0x0037, "1\\0\\0\\0\\1\\0"}};
        WriteSlice(folder.path(), std::to_string(k + 1) + ".dcm", fields);
    }
    TVolume volume;
    std::vector<std::string> warnings;
    StderrCapture console;
    ASSERT_TRUE(LoadSeries(volume, folder.path(), LoadOptions(), {}, &warnings).ok());
    const std::string warning =
        "warning: the slices do not advance along their normal (gantry tilt of 11.31 degrees): the export samples them "
        "onto a straight grid, 10 mm apart along the normal";
    EXPECT_EQ(console.text(), warning + "\nresolution 4 4 3\n[0/3]done...0.000000 0.000000\n");
    EXPECT_EQ(warnings, std::vector<std::string>{warning});
    // The share along the normal, not the step's full length of about 10.2 mm.
    EXPECT_EQ(volume.pitchZ, 10.0);
}
