#include "export/StraightGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {
using Position = std::array<double, 3>;

// Axial slices (normal +z) of 4 x 3 voxels of 0.5 x 0.25 mm at the given positions.
SeriesAttributes AxialAt(const std::vector<Position>& positions)
{
    SeriesAttributes attributes;
    for (const Position& p : positions) {
        SlicePlacement placement;
        placement.hasPosition = true;
        placement.hasOrientation = true;
        for (int i = 0; i < 3; ++i)
            placement.position[i] = p[static_cast<size_t>(i)];
        const double orientation[6] = {1, 0, 0, 0, 1, 0};
        for (int i = 0; i < 6; ++i)
            placement.orientation[i] = orientation[i];
        attributes.placements.push_back(placement);
    }
    attributes.first = attributes.placements.front();
    attributes.second = attributes.placements[1];
    return attributes;
}

VolumeGeometry GeometryOf(size_t slices)
{
    return {{4, 3, static_cast<int32_t>(slices)}, {0.5, 0.25, 2.0}};
}

ClipBox Whole(size_t slices)
{
    return {0, 3, 0, 2, 0, static_cast<int32_t>(slices) - 1};
}
}  // namespace

TEST(StraightGrid, OnlyUnevenOrTiltedSlicesAreSampledAnew)
{
    struct Case {
        const char* what;
        std::vector<Position> positions;
        bool straightened;
    };
    const Case cases[] = {
        {"even", {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}, false},
        {"uneven within the tolerance", {{0, 0, 0}, {0, 0, 2}, {0, 0, 4.0009}}, false},
        {"even, stacked down", {{0, 0, 0}, {0, 0, -2}, {0, 0, -4}}, false},
        {"a missing slice", {{0, 0, 0}, {0, 0, 2}, {0, 0, 6}}, true},
        {"tilted", {{0, 0, 0}, {0, 0.5, 2}, {0, 1, 4}}, true},
        {"a tilt below 0.01 degrees", {{0, 0, 0}, {0, 0.0001, 2}, {0, 0.0002, 4}}, false},
        {"two slices at one place", {{0, 0, 0}, {0, 0, 0}, {0, 0, 4}}, false},
        {"places that do not run one way", {{0, 0, 0}, {0, 0, 4}, {0, 0, 2}}, false},
    };
    for (const Case& c : cases) {
        const PlannedStraightGrid planned =
            PlanStraightGrid(GeometryOf(c.positions.size()), AxialAt(c.positions), Whole(c.positions.size()));
        EXPECT_TRUE(planned.status.ok()) << c.what;
        EXPECT_EQ(planned.grid.has_value(), c.straightened) << c.what;
    }
    // Without every slice's placement nothing can be straightened.
    SeriesAttributes unplaced = AxialAt({{0, 0, 0}, {0, 0, 2}, {0, 0, 6}});
    unplaced.placements[1].hasPosition = false;
    EXPECT_FALSE(PlanStraightGrid(GeometryOf(3), unplaced, Whole(3)).grid);
    unplaced.placements.pop_back();
    EXPECT_FALSE(PlanStraightGrid(GeometryOf(3), unplaced, Whole(3)).grid);
}

TEST(StraightGrid, SlicesLieAtTheSmallestGapBetweenTheirNeighboursAndTiltsShiftThemInTheirPlanes)
{
    // Stacked down, with the slice at -4 missing: 2 mm apart from 0 to -8, the grid running down.
    const std::vector<Position> missing = {{1, 2, 0}, {1, 2, -2}, {1, 2, -6}, {1, 2, -8}};
    const std::optional<StraightGrid> grid = PlanStraightGrid(GeometryOf(4), AxialAt(missing), Whole(4)).grid;
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->pitch, 2.0);
    ASSERT_EQ(grid->slices.size(), 5u);
    const double weights[] = {0.0, 0.0, 0.5, 0.0, 1.0};
    const int32_t lowers[] = {0, 1, 1, 2, 2};
    for (size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(grid->slices[j].lower, lowers[j]) << j;
        EXPECT_EQ(grid->slices[j].upper, lowers[j] + 1) << j;
        EXPECT_EQ(grid->slices[j].weight, weights[j]) << j;
    }
    EXPECT_EQ(grid->geometry.counts.z, 5);
    EXPECT_EQ(grid->geometry.pitches.z, 2.0);
    EXPECT_EQ(grid->box.zmax, 4);
    EXPECT_EQ(grid->attributes.second.position[2], -2.0);
    EXPECT_EQ(grid->shiftX, std::vector<double>(4, 0.0));
    EXPECT_EQ(grid->warning,
              "warning: the export samples slices 0 to 3 (unevenly spaced) onto 5 straight slices 2 mm apart along "
              "the normal");

    // A tilt of one row (0.25 mm) back and half a column along x per slice, clipped to slices 1 to 3:
    // the grid starts at slice 1, each slice shifted from it.
    const std::vector<Position> tilted = {{0, 0, 0}, {0.25, 0.25, 2}, {0.5, 0.5, 4}, {0.75, 0.75, 6}};
    const ClipBox box = {1, 2, 0, 2, 1, 3};
    const std::optional<StraightGrid> slanted = PlanStraightGrid(GeometryOf(4), AxialAt(tilted), box).grid;
    ASSERT_TRUE(slanted);
    EXPECT_EQ(slanted->slices.size(), 3u);
    EXPECT_EQ(slanted->shiftX, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(slanted->shiftY, (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(slanted->attributes.first.position[0], 0.25);
    EXPECT_EQ(slanted->attributes.second.position[0], 0.25);
    EXPECT_EQ(slanted->attributes.second.position[2], 4.0);
    EXPECT_EQ(slanted->box.xmin, 1);
    EXPECT_EQ(slanted->box.zmin, 0);
    EXPECT_EQ(slanted->box.zmax, 2);
}

TEST(StraightGrid, SlicesTooCloseForAnEvenGridAreNamed)
{
    // Two slices 0.01 mm apart among slices 2 mm apart: 401 even slices for 4, refused.
    SeriesAttributes close = AxialAt({{0, 0, 0}, {0, 0, 2}, {0, 0, 2.01}, {0, 0, 4}});
    PlannedStraightGrid planned = PlanStraightGrid(GeometryOf(4), close, Whole(4));
    EXPECT_EQ(planned.status.message(),
              "cannot export: slices 1 and 2 lie 0.01 mm apart along their normal, too close to sample the series "
              "onto even slices");
    EXPECT_FALSE(planned.grid);
    close.sliceNames = {"a.dcm", "b.dcm", "c.dcm", "d.dcm"};
    planned = PlanStraightGrid(GeometryOf(4), close, Whole(4));
    EXPECT_EQ(planned.status.message(),
              "cannot export: slices 1 and 2 (b.dcm, c.dcm) lie 0.01 mm apart along their normal, too close to "
              "sample the series onto even slices");
    // A gap a quarter of the others is sampled.
    EXPECT_TRUE(
        PlanStraightGrid(GeometryOf(4), AxialAt({{0, 0, 0}, {0, 0, 2}, {0, 0, 2.5}, {0, 0, 4}}), Whole(4)).grid);
}

TEST(StraightGrid, AlongOutputSlicesTheSourceSlicesAreInterpolatedOnce)
{
    // Slices at 0, 2 and 5 mm: the grid's slices at 0, 2 and 4 mm.
    const std::optional<StraightGrid> grid =
        PlanStraightGrid(GeometryOf(3), AxialAt({{0, 0, 0}, {0, 0, 2}, {0, 0, 5}}), Whole(3)).grid;
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->slices.size(), 3u);
    // At rate 1 the grid's own slices.
    const StraightGrid same = StraightGridAlong(*grid, 3, 1.0);
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(same.slices[j].lower, grid->slices[j].lower) << j;
        EXPECT_EQ(same.slices[j].weight, grid->slices[j].weight) << j;
    }
    // Twice as fine: output slice s at grid index (s + 0.5) / 2 - 0.5, kept within 0 .. 2. The
    // one at 3.5 mm lies between the source slices at 2 and 5 mm, not between the grid's at 2
    // and 4 mm (whose 4 mm is itself between them).
    const StraightGrid fine = StraightGridAlong(*grid, 6, 0.5);
    EXPECT_EQ(fine.geometry.counts.z, 6);
    EXPECT_EQ(fine.box.zmax, 5);
    const double places[] = {0.0, 0.5, 1.5, 2.5, 3.5, 4.0};
    for (size_t s = 0; s < 6; ++s) {
        const StraightSlice& slice = fine.slices[s];
        const double lower = slice.lower == 0 ? 0.0 : 2.0;
        const double upper = slice.upper == 1 ? 2.0 : 5.0;
        EXPECT_DOUBLE_EQ(lower + slice.weight * (upper - lower), places[s]) << s;
    }
    EXPECT_EQ(fine.slices[4].lower, 1);
    EXPECT_DOUBLE_EQ(fine.slices[4].weight, 0.5);
}
