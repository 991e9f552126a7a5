/*
 * Checks how voxel indices become patient coordinates. Placement builds the position and
 * orientation of a slice, SliceNormal derives the direction across it, and VoxelToPatient combines
 * the first slice's placement, the pitches and the direction toward the second slice. A volume
 * supplies its own pitches and attributes to the same mapping.
 */
#include "volume/PatientAxes.h"
#include "volume/SeriesAttributes.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {
// An empty list stands for an absent attribute: any length other than 3 or 6 leaves the flag false
// and the numbers as SlicePlacement set them.
SlicePlacement Placement(std::vector<double> position, std::vector<double> orientation)
{
    SlicePlacement placement;
    placement.hasPosition = position.size() == 3;
    // Testing the flag in the loop condition keeps a shorter list from being read past its end.
    for (size_t i = 0; placement.hasPosition && i < 3; ++i)
        placement.position[i] = position[i];
    placement.hasOrientation = orientation.size() == 6;
    for (size_t i = 0; placement.hasOrientation && i < 6; ++i)
        placement.orientation[i] = orientation[i];
    return placement;
}

// The first three numbers are the direction along a row, the last three the direction down a
// column.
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
    // Coronal is (1, 0, 0) x (0, 0, -1) = (0, 1, 0). Lengths of 2 give (0, 0, 4), scaled back to
    // 1. Parallel directions give a zero vector and 1e300 squared overflows to infinity; neither
    // can be scaled, so the z axis is used.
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
        const PatientVector normal = SliceNormal(Placement({0, 0, 0}, c.orientation));
        EXPECT_EQ(normal.x, c.normal.x) << c.name;
        EXPECT_EQ(normal.y, c.normal.y) << c.name;
        EXPECT_EQ(normal.z, c.normal.z) << c.name;
    }
    // An oblique plane: a unit vector normal to both directions.
    const double s = std::sqrt(0.5);
    // (1, 0, 0) x (0, s, s) is (0, -s, s), already of length 1. The empty position shows that the
    // normal does not need one.
    const PatientVector oblique = SliceNormal(Placement({}, {1, 0, 0, 0, s, s}));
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
    // Axial, up: 10 + 1 * 0.5, 20 + 2 * 0.7 and 30 + 3 * 2 give (10.5, 21.4, 36); a second slice
    // lower down turns the last step into 30 - 6 = 24. The second slice only settles which way the
    // slices run, and without its position they follow the normal. Without the first slice's
    // position or orientation there is no result.
    const Case cases[] = {
        {"axial, up", Placement({10, 20, 30}, kAxial), Placement({10, 20, 32}, {}), PatientVector{10.5, 21.4, 36}},
        {"axial, down", Placement({10, 20, 30}, kAxial), Placement({10, 20, 28}, {}), PatientVector{10.5, 21.4, 24}},
        {"sagittal, along the normal", Placement({5, 0, 0}, kSagittal), Placement({3, 0, 0}, {}),
         PatientVector{-1, 0.5, -1.4}},
        {"sagittal, against the normal", Placement({5, 0, 0}, kSagittal), Placement({7, 0, 0}, {}),
         PatientVector{11, 0.5, -1.4}},
        {"second without a position", Placement({5, 0, 0}, kSagittal), Placement({}, {}),
         PatientVector{-1, 0.5, -1.4}},
        {"no orientation", Placement({10, 20, 30}, {}), Placement({10, 20, 32}, {}), std::nullopt},
        {"no position", Placement({}, kAxial), Placement({10, 20, 32}, {}), std::nullopt},
    };
    for (const Case& c : cases) {
        SeriesAttributes attributes;
        attributes.first = c.first;
        attributes.second = c.second;
        const std::optional<PatientVector> voxel = VoxelToPatient(attributes, AxisValues{0.5, 0.7, 2.0}, 1, 2, 3);
        // ASSERT guards the dereferences below, since both sides must hold a value or neither.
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
    // The pitches alone are not enough: with no placement set, there is nothing to map from.
    EXPECT_FALSE(VoxelToPatient(volume, 0, 0, 0).has_value());
    volume.attributes.first = Placement({10, 20, 30}, kAxial);
    // Indices may be fractional: half a step on each axis adds 0.25, 0.35 and 1. No second slice
    // is set, so z grows along the normal.
    const std::optional<PatientVector> centre = VoxelToPatient(volume, 0.5, 0.5, 0.5);
    ASSERT_TRUE(centre.has_value());
    EXPECT_DOUBLE_EQ(centre->x, 10.25);
    EXPECT_DOUBLE_EQ(centre->y, 20.35);
    EXPECT_DOUBLE_EQ(centre->z, 31.0);
}
