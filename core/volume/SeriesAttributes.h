#pragma once

#include "volume/SlicePlacement.h"

#include <cstdint>
#include <string>
#include <vector>

// What a load learned of the series besides its voxels: where the slices lie and what
// their stored values mean. Read from the files in the order used.
struct SeriesAttributes {
    std::string modality;      // Modality, empty when missing
    std::string description;   // Series Description, empty when missing
    bool hasRescale = false;   // Rescale Slope and Intercept read from the first slice
    bool rescaleUnreadable = false;  // the first slice writes one of them, but not as a finite number
    double rescaleSlope = 1.0;
    double rescaleIntercept = 0.0;
    bool rescaleUniform = true;  // every slice has the first slice's slope and intercept
    bool hasWindow = false;      // Window Center and Width (first values) of the first slice
    double windowCenter = 0.0;
    double windowWidth = 0.0;
    SlicePlacement first;   // the first slice's Image Position / Orientation (Patient)
    SlicePlacement second;  // the second slice's: which way the slices run along the normal
    // Every slice's placement, in the order loaded: where an export finds uneven gaps or a
    // gantry tilt. Empty when the load did not note them.
    std::vector<SlicePlacement> placements;
    // Every slice's file (with its image in a multi-image file), as the console names it, in
    // the order loaded: what a refusal names. Empty when the load did not note them.
    std::vector<std::string> sliceNames;
    int32_t bitsAllocated = 0;   // of the first slice's samples (8 or 16); 0 when not known
    bool signedSamples = false;  // its Pixel Representation is two's complement
};

// Whether two slices store their values alike: both without a rescale, or both with the same
// slope and intercept.
inline bool SameRescale(const SeriesAttributes& a, const SeriesAttributes& b)
{
    if (a.hasRescale != b.hasRescale)
        return false;
    return !a.hasRescale || (a.rescaleSlope == b.rescaleSlope && a.rescaleIntercept == b.rescaleIntercept);
}
