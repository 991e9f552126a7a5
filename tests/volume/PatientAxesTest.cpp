/*
 * Checks how voxel indices become points in patient coordinates. The cases build slice placements
 * from a position and six direction numbers, and compare the results with coordinates worked out
 * by hand. The tests go from the slice normal, through the mapping that uses one step for the
 * whole series, to the one that prefers a slice's own position. A missing orientation or first
 * position must give no point rather than a guessed one.
 */
#include "tests/support/PlacementOf.h"
#include "volume/PatientAxes.h"
#include "volume/SeriesAttributes.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {
// The first three numbers are the direction in which x grows, the last three the direction in
// which y grows.
const std::vector<double> kAxial = {1, 0, 0, 0, 1, 0};
const std::vector<double> kSagittal = {0, 1, 0, 0, 0, -1};  // normal -x
}  // namespace

TEST(PatientAxes, SliceNormalIsTheUnitCrossProductOrTheZAxis)
{
    struct Case {
        const char* name;
        std::vector<double> orientation;
        PatientVector normal;
    };
    // The normal is row cross column, so the coronal case gives (1,0,0) x (0,0,-1) = (0,1,0). The
    // last three cases have no usable product: no directions, parallel directions with a zero
    // product, and 1e300 * 1e300, which overflows to infinity. They fall back to the z axis.
    const Case cases[] = {
        {"axial", kAxial, {0, 0, 1}},
        {"sagittal", kSagittal, {-1, 0, 0}},
        {"coronal", {1, 0, 0, 0, 0, -1}, {0, 1, 0}},
        {"not unit", {2, 0, 0, 0, 2, 0}, {0, 0, 1}},
        {"no orientation", {}, {0, 0, 1}},
        {"row along column", {1, 0, 0, 1, 0, 0}, {0, 0, 1}},
        {"infinite", {1e300, 0, 0, 0, 1e300, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const PatientVector normal = SliceNormal(PlacementOf({0, 0, 0}, c.orientation));
        EXPECT_EQ(normal.x, c.normal.x) << c.name;
        EXPECT_EQ(normal.y, c.normal.y) << c.name;
        EXPECT_EQ(normal.z, c.normal.z) << c.name;
    }
    // An oblique plane: a unit vector normal to both directions.
    const double s = std::sqrt(0.5);
    // (1,0,0) x (0,s,s) = (0,-s,s), whose length is 1 because s * s is one half.
    const PatientVector oblique = SliceNormal(PlacementOf({}, {1, 0, 0, 0, s, s}));
    EXPECT_DOUBLE_EQ(oblique.x, 0.0);
    EXPECT_DOUBLE_EQ(oblique.y, -s);
    EXPECT_DOUBLE_EQ(oblique.z, s);
}

TEST(PatientAxes, VoxelsLieAlongRowColumnAndTheWayTheSlicesRun)
{
    struct Case {
        const char* name;
        SlicePlacement first;
        SlicePlacement second;
        std::optional<PatientVector> voxel123;  // voxel (1, 2, 3) at pitches 0.5, 0.7, 2
    };
    // The second slice decides which way k runs. In the sagittal cases the normal is -x: a second
    // slice at x = 3 lies along it, so k = 3 gives 5 - 3 * 2 = -1, while one at x = 7 gives 5 + 6
    // = 11. When it has no position, or lies in the first one's plane, the slices follow the
    // normal. The tilted step (0, 0.5, 2) also shifts y: 20 + 2 * 0.7 + 3 * 0.5 = 22.9.
    const Case cases[] = {
        {"axial, up", PlacementOf({10, 20, 30}, kAxial), PlacementOf({10, 20, 32}, {}), PatientVector{10.5, 21.4, 36}},
        {"axial, down", PlacementOf({10, 20, 30}, kAxial), PlacementOf({10, 20, 28}, {}), PatientVector{10.5, 21.4, 24}},
        {"sagittal, along the normal", PlacementOf({5, 0, 0}, kSagittal), PlacementOf({3, 0, 0}, {}),
         PatientVector{-1, 0.5, -1.4}},
        {"sagittal, against the normal", PlacementOf({5, 0, 0}, kSagittal), PlacementOf({7, 0, 0}, {}),
         PatientVector{11, 0.5, -1.4}},
        {"second without a position", PlacementOf({5, 0, 0}, kSagittal), PlacementOf({}, {}),
         PatientVector{-1, 0.5, -1.4}},
        // Tilted: 2 mm apart along the normal, 0.5 mm back; pitch 2 takes one step per slice.
        {"axial, tilted", PlacementOf({10, 20, 30}, kAxial), PlacementOf({10, 20.5, 32}, {}),
         PatientVector{10.5, 22.9, 36}},
        {"second in the first one's plane", PlacementOf({10, 20, 30}, kAxial), PlacementOf({11, 20, 30}, {}),
         PatientVector{10.5, 21.4, 36}},
        {"no orientation", PlacementOf({10, 20, 30}, {}), PlacementOf({10, 20, 32}, {}), std::nullopt},
        {"no position", PlacementOf({}, kAxial), PlacementOf({10, 20, 32}, {}), std::nullopt},
    };
    for (const Case& c : cases) {
        SeriesAttributes attributes;
        attributes.first = c.first;
        attributes.second = c.second;
        const std::optional<PatientVector> voxel = VoxelToPatient(attributes, AxisValues{0.5, 0.7, 2.0}, 1, 2, 3);
        // This must end the test on a mismatch, since the lines below dereference both optionals.
        ASSERT_EQ(voxel.has_value(), c.voxel123.has_value()) << c.name;
        if (!voxel)
            continue;
        EXPECT_DOUBLE_EQ(voxel->x, c.voxel123->x) << c.name;
        EXPECT_DOUBLE_EQ(voxel->y, c.voxel123->y) << c.name;
        EXPECT_DOUBLE_EQ(voxel->z, c.voxel123->z) << c.name;
    }
}

TEST(PatientAxes, AVolumeMapsWithItsOwnPitchesAndAttributes)
{
    TVolume volume;
    volume.pitchX = 0.5;
    volume.pitchY = 0.7;
    volume.pitchZ = 2.0;
    // A new volume has no placement yet, so even voxel (0, 0, 0) has no point.
    EXPECT_FALSE(VoxelToPatient(volume, 0, 0, 0).has_value());
    volume.attributes.first = PlacementOf({10, 20, 30}, kAxial);
    // Indices may be fractional: half a pitch along each axis adds 0.25, 0.35 and 1. No second
    // position is set, so z follows the normal.
    const std::optional<PatientVector> centre = VoxelToPatient(volume, 0.5, 0.5, 0.5);
    ASSERT_TRUE(centre.has_value());
    EXPECT_DOUBLE_EQ(centre->x, 10.25);
    EXPECT_DOUBLE_EQ(centre->y, 20.35);
    EXPECT_DOUBLE_EQ(centre->z, 31.0);
}

// Under uneven gaps each slice lies where its own file puts it; its rows and columns run along
// the first slice's. Without a slice's own position the first two slices' step places it.
TEST(PatientAxes, ASlicesVoxelLiesAtItsOwnFilesPosition)
{
    TVolume volume;
    volume.width = 4;
    volume.height = 4;
    volume.depth = 3;
    volume.pitchX = 0.5;
    volume.pitchY = 0.25;
    volume.pitchZ = 1.0;
    SeriesAttributes& attributes = volume.attributes;
    attributes.first = PlacementOf({10, 20, 0}, kSagittal);
    attributes.second = PlacementOf({9, 20, 0}, kSagittal);
    // Entry k belongs to slice k. The third lies far from the even step of -1 in x, so the two
    // ways of placing it cannot be confused.
    attributes.placements = {attributes.first, attributes.second, PlacementOf({-94.27, 21, 0.5}, kSagittal)};
    struct Case {
        double x, y;
        int32_t k;
        PatientVector expected;
    };
    // Within a slice x adds 0.5 per index to patient y, and y takes 0.25 per index from patient z.
    // For (2, 4, 1) that is 20 + 1 = 21 and 0 - 1 = -1, while patient x comes from the slice's
    // position alone.
    const Case cases[] = {
        {0, 0, 0, {10, 20, 0}},
        {2, 4, 1, {9, 21, -1}},
        {0, 0, 2, {-94.27, 21, 0.5}},      // the file's own, not 2 steps from the first
        {2, 4, 2, {-94.27, 22, -0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const std::optional<PatientVector> point = SliceVoxelToPatient(volume, c.x, c.y, c.k);
        ASSERT_TRUE(point.has_value());
        EXPECT_DOUBLE_EQ(point->x, c.expected.x);
        EXPECT_DOUBLE_EQ(point->y, c.expected.y);
        EXPECT_DOUBLE_EQ(point->z, c.expected.z);
    }
    // A slice whose file gave no position, or none noted: the step of the first two.
    attributes.placements[2].hasPosition = false;
    // The first two slices are 1 apart towards -x, so slice 2 falls back to 10 - 2 * 1 = 8.
    const std::optional<PatientVector> stepped = SliceVoxelToPatient(volume, 0, 0, 2);
    ASSERT_TRUE(stepped.has_value());
    EXPECT_DOUBLE_EQ(stepped->x, 8.0);
    attributes.placements.clear();
    EXPECT_DOUBLE_EQ(SliceVoxelToPatient(volume, 0, 0, 2)->x, 8.0);
    // Without a first position nothing is placed.
    attributes.first.hasPosition = false;
    EXPECT_FALSE(SliceVoxelToPatient(volume, 0, 0, 0).has_value());
}
