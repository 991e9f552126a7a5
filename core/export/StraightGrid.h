#pragma once

#include "report/Status.h"
#include "volume/AxisTriple.h"
#include "volume/ClipBox.h"
#include "volume/SeriesAttributes.h"
#include "volume/VolumeGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The straight, evenly spaced grid an export samples a series onto when the slices of its
// clipping box lie unevenly along their normal (a gap beyond GapDiffers: a missing slice) or
// step off it (a gantry tilt, StepTiltDegrees of kTiltDegrees or more): slices parallel to the
// box's first one, stacked along the normal (the way the box's slices run) at the smallest gap
// between the box's slices, from the first box slice's place to the last's. Its slice j holds,
// at each column and row, the value linearly interpolated between the two source slices whose
// planes bracket it, each read where that voxel's centre falls in its plane (bilinearly, the
// slice's edge extended, when the slice is shifted in its plane by a tilt): with the export's
// own resampling, trilinear along the true slice positions. Its voxels lie on a straight grid,
// so a NIfTI file's qform can say exactly what its sform says.
struct StraightSlice {
    int32_t lower = 0;  // the source slices it lies between (absolute indices)
    int32_t upper = 0;
    double weight = 0.0;  // the upper one's; 0 on a source slice's plane
};

struct StraightGrid {
    ClipBox sourceBox;   // the source's box; the grid spans its slices
    double pitch = 0.0;  // mm between the grid's slices
    std::vector<StraightSlice> slices;
    // Per source slice of the box: its place along the grid's normal, mm from the first (0).
    std::vector<double> places;
    // Per source slice of the box (k - zmin): its in-plane shift from the first box slice, in
    // voxels along x and y (0 without a tilt).
    std::vector<double> shiftX;
    std::vector<double> shiftY;
    // The grid as a volume: the source's counts along x and y and its slices along z, at the
    // source's pitches along x and y and pitch along z; its box (the source box's columns and
    // rows, every one of its slices); its attributes, placed at the first box slice with the
    // grid's step as the step to a second slice.
    VolumeGeometry geometry;
    ClipBox box;
    SeriesAttributes attributes;
    // The "warning: " line that says what the export does, without its line end.
    std::string warning;
};

// The straight grid of box (checked) of a source of geometry whose every slice is placed
// (attributes.placements, one per slice, all with a position and the first's orientation);
// no grid when the box's slices are evenly spaced and straight within the tolerances, when
// the slices are not all placed, or when their places along the normal do not strictly rise
// or fall: the export then keeps the source's grid. Refused (Refused, naming the two slices
// of the smallest gap by attributes.sliceNames where given) when that gap would make the
// grid more than kStraightSlicesPerSlice times as many slices as the box.
constexpr int32_t kStraightSlicesPerSlice = 16;
struct PlannedStraightGrid {
    Status status;
    std::optional<StraightGrid> grid;
};
PlannedStraightGrid PlanStraightGrid(const VolumeGeometry& geometry, const SeriesAttributes& attributes,
                                     const ClipBox& box);

// grid's source sampled at count slices along it instead, slice s at the grid's slice index
// (s + 0.5) * rate - 0.5 kept within [0, last] (the export's sampling of output slice s along
// z, edges extended): what an export resampled along z reads at rate 1, so that it
// interpolates between the source slices once. At a rate of 1 these are grid's own slices.
StraightGrid StraightGridAlong(const StraightGrid& grid, int32_t count, double rate);
