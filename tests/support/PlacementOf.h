#pragma once

#include "volume/SlicePlacement.h"

#include <vector>

// A slice placed as written: position when it has 3 values, orientation (row, then column)
// when it has 6; either is left out otherwise.
SlicePlacement PlacementOf(const std::vector<double>& position, const std::vector<double>& orientation);
