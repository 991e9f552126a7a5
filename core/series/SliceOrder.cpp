/*
 * Turns file names and slice positions into the order a load stacks its files in. Each position is
 * projected on the first file's normal, and the resulting places decide between file-name order
 * and ascending order. OrderSlices starts from file-name order and returns early with it when
 * positions are missing or coincide; the gap check comes last because it reads the order chosen.
 */
#include "series/SliceOrder.h"

#include "report/StringPrintf.h"
#include "volume/EvenSlices.h"
#include "volume/PatientAxes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// The largest difference of a gap from the first gap, when one is too large to be even.
void WarnOfUnevenGaps(const std::vector<std::string>& names, const std::vector<double>& places,
                      SliceOrdering& ordering)
{
    const std::vector<int32_t>& order = ordering.order;
    if (order.size() < 3)
        return;
    // Gaps keep their sign, so a series running steadily downwards has equal negative gaps and
    // counts as even.
    auto gap = [&](size_t slice) { return places[order[slice + 1]] - places[order[slice]]; };
    const double first = gap(0);
    size_t worst = 0;
    double worstDifference = 0.0;
    // Places 0, 3, 6 and 12 give gaps 3, 3 and 6: the worst is gap 2, 3 mm off the first, and the
    // warning names slices 2 and 3.
    for (size_t slice = 1; slice + 1 < order.size(); ++slice) {
        const double difference = std::fabs(gap(slice) - first);
        if (difference > worstDifference) {
            worst = slice;
            worstDifference = difference;
        }
    }
    if (GapDiffers(gap(worst), first))
        ordering.warnings.push_back(StringPrintf(
            "warning: uneven slice spacing: slices %zu and %zu (%s, %s) are %g mm apart, the first two %g mm; "
            "the export samples the slices onto an even grid along their positions",
            worst, worst + 1, names[order[worst]].c_str(), names[order[worst + 1]].c_str(), std::fabs(gap(worst)),
            std::fabs(first)));
}
}  // namespace

SliceOrdering OrderSlices(const std::vector<std::string>& names, const std::vector<SlicePlacement>& placements,
                          SliceOrder rule)
{
    const size_t count = placements.size();
    SliceOrdering ordering;
    ordering.order.resize(count);
    std::iota(ordering.order.begin(), ordering.order.end(), 0);
    if (count == 0)
        return ordering;
    const size_t missing = static_cast<size_t>(std::count_if(
        placements.begin(), placements.end(), [](const SlicePlacement& placement) { return !placement.hasPosition; }));
    // One missing position is enough to give up on places, as the slices could not all be
    // compared. Automatic stays silent when none of the files has one.
    if (missing > 0) {
        if (rule == SliceOrder::Position || (rule == SliceOrder::Automatic && missing < count))
            ordering.warnings.push_back(StringPrintf(
                "warning: %zu of %zu files have no Image Position (Patient): the slices are loaded in file-name order",
                missing, count));
        return ordering;
    }

    // One normal serves every file, so that the places can be compared.
    const PatientVector normal = SliceNormal(placements[0]);
    std::vector<double> places(count);
    for (size_t file = 0; file < count; ++file) {
        const double* position = placements[file].position;
        places[file] = position[0] * normal.x + position[1] * normal.y + position[2] * normal.z;
    }
    if (rule == SliceOrder::Name) {
        WarnOfUnevenGaps(names, places, ordering);
        return ordering;
    }
    std::vector<int32_t> ascending = ordering.order;
    std::stable_sort(ascending.begin(), ascending.end(),
                     [&places](int32_t a, int32_t b) { return places[a] < places[b]; });
    // After sorting, equal places are neighbours, so comparing neighbours finds any shared
    // position.
    for (size_t slice = 0; slice + 1 < count; ++slice) {
        const int32_t a = std::min(ascending[slice], ascending[slice + 1]);
        const int32_t b = std::max(ascending[slice], ascending[slice + 1]);
        if (places[a] == places[b]) {
            ordering.warnings.push_back(StringPrintf(
                "warning: %s and %s share one slice position: the slices are loaded in file-name order",
                names[a].c_str(), names[b].c_str()));
            return ordering;
        }
    }

    // Both stay true for a single file, which therefore keeps its order. Places 9, 6, 3 leave only
    // down true: Automatic keeps 0, 1, 2, while Position takes 2, 1, 0.
    bool up = true;
    bool down = true;
    for (size_t file = 0; file + 1 < count; ++file) {
        up = up && places[file] < places[file + 1];
        down = down && places[file] > places[file + 1];
    }
    if (rule == SliceOrder::Position || !(up || down))
        ordering.order = ascending;
    if (rule == SliceOrder::Automatic && !(up || down))
        ordering.warnings.push_back(
            "warning: the file names do not follow the slice positions: the slices are loaded in ascending "
            "position order");
    WarnOfUnevenGaps(names, places, ordering);
    return ordering;
}
