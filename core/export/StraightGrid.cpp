/*
 * Plans how unevenly spaced or tilted slices are sampled onto even, parallel ones; it works on
 * positions alone and reads no voxels. PlanStraightGrid projects the slice positions onto the
 * first box slice's normal, decides whether a grid is needed, then records a source pair and
 * weight per grid slice and an in-plane shift per source slice. StraightGridAlong reuses those
 * places and shifts and rebuilds the grid slices for another count and rate.
 */
#include "export/StraightGrid.h"

#include "report/StringPrintf.h"
#include "volume/EvenSlices.h"
#include "volume/PatientAxes.h"

#include <algorithm>
#include <cmath>

namespace {
// A grid's last slice may lie this share of a gap past the last source slice (rounding).
constexpr double kCountSlack = 1e-6;

double Dot(const double a[3], const PatientVector& b)
{
    return a[0] * b.x + a[1] * b.y + a[2] * b.z;
}

// The slice at place at (mm from the first box slice, within the box) between the source
// slices of places (one per box slice, rising), the first of them source slice zmin.
StraightSlice SliceAt(const std::vector<double>& places, int32_t zmin, double at)
{
    // The search stops at the last pair, so places[lower + 1] exists even when at is the last
    // place, where the weight is 1. It needs two or more strictly rising places, or the division
    // fails. With places 0, 2, 6, an at of 2 gives lower 1 and weight 0, and an at of 5 gives
    // weight 0.75.
    size_t lower = 0;
    while (lower + 2 < places.size() && places[lower + 1] <= at)
        ++lower;
    StraightSlice slice;
    slice.lower = zmin + static_cast<int32_t>(lower);
    slice.upper = slice.lower + 1;
    slice.weight = (at - places[lower]) / (places[lower + 1] - places[lower]);
    return slice;
}
}  // namespace

PlannedStraightGrid PlanStraightGrid(const VolumeGeometry& geometry, const SeriesAttributes& attributes,
                                     const ClipBox& box)
{
    const std::vector<SlicePlacement>& placements = attributes.placements;
    const int32_t count = box.zmax - box.zmin + 1;
    // A gap takes two slices, and placements are indexed by absolute slice number, so there must
    // be one for each source slice.
    if (count < 2 || placements.size() != static_cast<size_t>(geometry.counts.z))
        return {};
    const SlicePlacement& first = placements[static_cast<size_t>(box.zmin)];
    if (!first.hasOrientation)
        return {};
    for (int32_t k = box.zmin; k <= box.zmax; ++k)
        if (!placements[static_cast<size_t>(k)].hasPosition)
            return {};

    // Places along the normal, from the first box slice, turned so that they rise.
    PatientVector normal = SliceNormal(first);
    auto offset = [&](int32_t k, int axis) {
        return placements[static_cast<size_t>(k)].position[axis] - first.position[axis];
    };
    auto place = [&](int32_t k) {
        const double step[3] = {offset(k, 0), offset(k, 1), offset(k, 2)};
        return Dot(step, normal);
    };
    // The last box slice decides the direction. Places that still do not rise throughout are
    // caught by the gap test in the loop.
    if (place(box.zmax) < 0.0)
        normal = {-normal.x, -normal.y, -normal.z};
    std::vector<double> places;
    bool uneven = false;
    bool tilted = false;
    double smallest = INFINITY;
    int32_t closest = box.zmin;  // the lower slice of the smallest gap
    for (int32_t k = box.zmin; k <= box.zmax; ++k) {
        places.push_back(place(k));
        if (k == box.zmin)
            continue;
        const double gap = places.back() - places[places.size() - 2];
        // Written as a negation so that NaN fails too. Two slices at the same place (gap 0) or a
        // step backwards also end the plan without a grid.
        if (!(gap > 0.0) || !std::isfinite(gap))
            return {};
        // Gaps are compared with the box's first gap, not with the one before, so a slow drift in
        // spacing is noticed as well.
        uneven = uneven || GapDiffers(gap, places[1] - places[0]);
        const std::optional<double> tilt = StepTiltDegrees(normal, placements[static_cast<size_t>(k - 1)].position,
                                                           placements[static_cast<size_t>(k)].position);
        tilted = tilted || (tilt && *tilt >= kTiltDegrees);
        if (gap < smallest) {
            smallest = gap;
            closest = k - 1;
        }
    }
    if (!uneven && !tilted)
        return {};
    const double span = places.back();
    // Limits the slice count before it is converted to int32_t and memory is taken for it. A box
    // of 10 slices allows fewer than 160 steps, so with a smallest gap of 0.5 mm its span must
    // stay below 80 mm.
    if (!(span / smallest < static_cast<double>(kStraightSlicesPerSlice) * count)) {
        const std::vector<std::string>& names = attributes.sliceNames;
        // closest is an absolute slice index, so the names are used only when there is one for
        // each placement.
        const std::string pair = names.size() == placements.size()
                                     ? " (" + names[static_cast<size_t>(closest)] + ", " +
                                           names[static_cast<size_t>(closest + 1)] + ")"
                                     : std::string();
        return {Status::Failure(StatusCode::Refused,
                                StringPrintf("cannot export: slices %d and %d%s lie %g mm apart along their normal, "
                                             "too close to sample the series onto even slices",
                                             closest, closest + 1, pair.c_str(), smallest)),
                std::nullopt};
    }

    StraightGrid grid;
    grid.sourceBox = box;
    grid.pitch = smallest;
    const PatientVector row = {first.orientation[0], first.orientation[1], first.orientation[2]};
    const PatientVector column = {first.orientation[3], first.orientation[4], first.orientation[5]};
    for (int32_t k = box.zmin; k <= box.zmax; ++k) {
        // The slice's offset from the first one, less its part along the normal: its shift in
        // its plane, in voxels.
        const double along = places[static_cast<size_t>(k - box.zmin)];
        const double shift[3] = {offset(k, 0) - along * normal.x, offset(k, 1) - along * normal.y,
                                 offset(k, 2) - along * normal.z};
        // Without a tilt the shifts are exactly 0, not the small remainders of the positions, so
        // the slices are read without in-plane interpolation.
        grid.shiftX.push_back(tilted ? Dot(shift, row) / geometry.pitches.x : 0.0);
        grid.shiftY.push_back(tilted ? Dot(shift, column) / geometry.pitches.y : 0.0);
    }
    // Gaps of 2 and 4 mm give span 6 and 4 slices, at 0, 2, 4 and 6. Rounding may make the
    // quotient 2.9999999, and without the slack floor would drop the last slice. Gaps of 2 and 3
    // mm give 3 slices, the last at 4, short of the source's end at 5.
    const int32_t slices = static_cast<int32_t>(std::floor(span / smallest + kCountSlack)) + 1;
    // The slack can put the last slice slightly past span; the minimum brings it back into the
    // box, as SliceAt requires.
    for (int32_t j = 0; j < slices; ++j)
        grid.slices.push_back(SliceAt(places, box.zmin, std::min(j * smallest, span)));
    grid.places = places;

    grid.geometry = {{geometry.counts.x, geometry.counts.y, slices},
                     {geometry.pitches.x, geometry.pitches.y, smallest}};
    grid.box = {box.xmin, box.xmax, box.ymin, box.ymax, 0, slices - 1};
    grid.attributes = attributes;
    // The placements describe the source's slices, which no longer match the grid's in number or
    // place; first and second carry the grid's position and step instead.
    grid.attributes.placements.clear();
    grid.attributes.first = first;
    grid.attributes.second = first;
    for (int axis = 0; axis < 3; ++axis)
        grid.attributes.second.position[axis] = first.position[axis] + smallest * (axis == 0   ? normal.x
                                                                                   : axis == 1 ? normal.y
                                                                                               : normal.z);
    grid.warning = StringPrintf(
        "warning: the export samples slices %d to %d (%s) onto %d straight slices %g mm "
        "apart along the normal",
        box.zmin, box.zmax,
        tilted && uneven ? "unevenly spaced, tilted"
        : tilted         ? "tilted"
                         : "unevenly spaced",
        slices, smallest);
    return {Status::Ok(), std::move(grid)};
}

StraightGrid StraightGridAlong(const StraightGrid& grid, int32_t count, double rate)
{
    // The copy keeps the places, shifts and source box, since the new slices still refer to source
    // slices.
    StraightGrid along = grid;
    along.slices.clear();
    const double last = grid.geometry.counts.z - 1;
    const double span = grid.places.back();
    for (int32_t s = 0; s < count; ++s) {
        // At rate 2 with last 7, s = 0 reads index 0.5 and s = 3 reads 6.5. At rate 0.5, s = 0
        // gives -0.25, which is held at 0.
        const double index = std::min(std::max((s + 0.5) * rate - 0.5, 0.0), last);
        along.slices.push_back(SliceAt(grid.places, grid.sourceBox.zmin, std::min(index * grid.pitch, span)));
    }
    along.geometry.counts.z = count;
    along.box.zmin = 0;
    along.box.zmax = count - 1;
    return along;
}
