/*
 * Copies position and orientation independently, each only at its exact length.
 */
#include "tests/support/PlacementOf.h"

#include <cstddef>

SlicePlacement PlacementOf(const std::vector<double>& position, const std::vector<double>& orientation)
{
    SlicePlacement placement;
    placement.hasPosition = position.size() == 3;
    // The flag in the loop condition keeps a vector of another length from being indexed.
    for (std::size_t i = 0; placement.hasPosition && i < 3; ++i)
        placement.position[i] = position[i];
    placement.hasOrientation = orientation.size() == 6;
    for (std::size_t i = 0; placement.hasOrientation && i < 6; ++i)
        placement.orientation[i] = orientation[i];
    return placement;
}
