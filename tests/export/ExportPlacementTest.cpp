#include "export/ExportPlacement.h"
#include "volume/SeriesAttributes.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
void ExpectVector(const PatientVector& v, const PatientVector& expected, const char* what)
{
    EXPECT_DOUBLE_EQ(v.x, expected.x) << what;
    EXPECT_DOUBLE_EQ(v.y, expected.y) << what;
    EXPECT_DOUBLE_EQ(v.z, expected.z) << what;
}
}  // namespace

TEST(ExportPlacement, TheFirstOutputVoxelAndTheStepsFollowTheResamplingsGrid)
{
    // Sagittal, the slices running against the normal (-x): along +x.
    SeriesAttributes attributes;
    attributes.first.hasPosition = true;
    attributes.first.position[0] = 10;
    attributes.first.hasOrientation = true;
    const double orientation[6] = {0, 1, 0, 0, 0, -1};
    std::copy(orientation, orientation + 6, attributes.first.orientation);
    attributes.second.hasPosition = true;
    attributes.second.position[0] = 12;
    const AxisValues pitches = {0.5, 0.25, 2};
    const ClipBox box = {1, 4, 0, 1, 2, 5};  // extents 4, 2, 4
    const AxisCounts counts = {2, 4, 8};
    const AxisValues rates = {2, 0.5, 0.5};
    struct Case {
        const char* name;
        bool flip;
        PatientVector origin;  // source index (1.5, -0.25, 1.75), flipped (1.5, -0.25, 5.25)
        PatientVector stepZ;
    };
    const Case cases[] = {
        {"in order", false, {13.5, 0.75, 0.0625}, {1, 0, 0}},
        {"flipped", true, {20.5, 0.75, 0.0625}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<ExportPlacement> placed = PlaceExport(attributes, pitches, box, counts, rates, c.flip);
        ASSERT_TRUE(placed.has_value()) << c.name;
        ExpectVector(placed->origin, c.origin, c.name);
        ExpectVector(placed->stepX, {0, 1, 0}, c.name);
        ExpectVector(placed->stepY, {0, 0, -0.125}, c.name);
        ExpectVector(placed->stepZ, c.stepZ, c.name);
    }
    attributes.first.hasOrientation = false;
    EXPECT_FALSE(PlaceExport(attributes, pitches, box, counts, rates, false).has_value());
}
