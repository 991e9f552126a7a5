/*
 * Decides from headers alone whether files form one plain series, comparing orientations directly
 * and positions by rounded cells that can serve as set and map keys. The folder check gathers
 * identifiers and orientations in one pass, and compares positions only when that pass finds no
 * reason to refuse. Nothing is kept between calls.
 */
#include "series/SeriesRules.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace {
constexpr double kSameOrientation = 1e-3;
constexpr double kSamePosition = 1e-3;

using PositionCell = std::tuple<long long, long long, long long>;

// The cell of a position, when it has a finite one: positions in one cell are one position.
bool CellOf(const SlicePlacement& placement, PositionCell& cell)
{
    const double* p = placement.position;
    if (!placement.hasPosition || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        return false;
    // Rounding to whole steps gives keys that compare exactly: 12.3456 and 12.3459 both become
    // 12346, while 12.3472 becomes 12347.
    auto round = [](double value) { return std::llround(value / kSamePosition); };
    cell = {round(p[0]), round(p[1]), round(p[2])};
    return true;
}

// Whether two headers at the same position carry different values of field.
template <class Field>
bool RepeatedPositionsDifferIn(const std::vector<std::shared_ptr<const ImageHeader>>& headers, Field field)
{
    std::map<PositionCell, int32_t> valueAt;
    for (const auto& file : headers) {
        const ImageHeader& header = *file;
        PositionCell cell;
        if (!CellOf(header.placement, cell))
            continue;
        // An existing entry stays as it is, so later headers are compared with the first in their
        // cell: values 1, 1, 2 at one position return true at the third.
        const auto placed = valueAt.emplace(cell, field(header));
        if (!placed.second && placed.first->second != field(header))
            return true;
    }
    return false;
}
}  // namespace

bool SameOrientation(const SlicePlacement& a, const SlicePlacement& b)
{
    if (a.hasOrientation != b.hasOrientation)
        return false;
    for (int i = 0; a.hasOrientation && i < 6; ++i) {
        // The negated comparison makes a NaN cosine count as a difference.
        if (!(std::fabs(a.orientation[i] - b.orientation[i]) <= kSameOrientation))
            return false;
    }
    return true;
}

bool PositionsRepeat(const std::vector<const SlicePlacement*>& placements)
{
    std::set<PositionCell> seen;
    for (const SlicePlacement* placement : placements) {
        PositionCell cell;
        if (CellOf(*placement, cell) && !seen.insert(cell).second)
            return true;
    }
    return false;
}

bool OneFlatSeries(const std::vector<std::shared_ptr<const ImageHeader>>& headers)
{
    std::set<std::string> uids;
    std::set<std::string> images;
    // False for an empty list, which therefore passes as one flat series; otherwise one ordinary
    // single image is enough to clear it.
    bool everyOneAVolume = !headers.empty();
    const ImageHeader* oriented = nullptr;
    for (const auto& file : headers) {
        const ImageHeader& header = *file;
        if (!header.seriesUid.empty())
            uids.insert(header.seriesUid);
        if (!header.sopInstanceUid.empty() && !images.insert(header.sopInstanceUid).second)
            return false;
        everyOneAVolume = everyOneAVolume && (header.numberOfFrames > 1 || header.mosaic);
        if (!header.placement.hasOrientation)
            continue;
        // The first header with an orientation is the reference for the later ones, so small
        // differences cannot add up from file to file.
        if (oriented == nullptr)
            oriented = &header;
        else if (!SameOrientation(oriented->placement, header.placement))
            return false;
    }
    if (uids.size() > 1 || everyOneAVolume)
        return false;
    return !RepeatedPositionsDifferIn(headers, [](const ImageHeader& h) { return h.echoNumber; }) &&
           !RepeatedPositionsDifferIn(headers, [](const ImageHeader& h) { return h.acquisitionNumber; });
}
