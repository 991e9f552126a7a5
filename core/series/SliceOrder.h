#pragma once

#include "volume/SlicePlacement.h"

#include <cstdint>
#include <string>
#include <vector>

// The order a load puts its files' slices in.
enum class SliceOrder {
    Automatic,  // file-name order, unless the names do not run along the slice positions
    Name,       // file-name order, whatever the positions
    Position    // ascending position along the slice normal
};

// The load's order of files and what it has to warn of.
struct SliceOrdering {
    std::vector<int32_t> order;         // slice k of the volume comes from file order[k] (name order)
    std::vector<std::string> warnings;  // "warning: ..." lines, without their line end
};

// Orders the files of a series, given in file-name order with their names. A position's place
// is its projection on the first file's SliceNormal.
// - Name: file-name order; when every file has a position, the warning of uneven gaps below.
// - Any file without a position: file-name order, with a warning, unless no file has one and
//   the rule is Automatic (a series without positions has nothing to be told about).
// - Two files at the same place: file-name order, with a warning.
// - Otherwise Automatic keeps file-name order when the places run strictly up or strictly down
//   along it, and takes ascending place order with a warning when they do not; Position takes
//   ascending place order. Then a gap between neighbours that differs from the first gap by
//   more than 1 % of it and more than 0.001 mm gives one warning naming the largest such
//   difference (GapDiffers): the export samples such a series onto an even grid.
SliceOrdering OrderSlices(const std::vector<std::string>& names, const std::vector<SlicePlacement>& placements,
                          SliceOrder rule);
