#pragma once

#include "report/Status.h"

#include <algorithm>
#include <cstddef>
#include <limits>

struct TVolume;

// A stored value rescaled: float(slope * double(v) + intercept), so CT values read as
// Hounsfield units. The one rule of every rescaled value (RescaledSliceSource, RescaleVolume).
// A value beyond the float range (a slope of 1e300) is held as the largest float of its sign,
// not as an infinity: the resampler's zero weights would turn that into NaN and NaN into an
// uncounted 0, where the value is simply above the 16-bit range, clamped and counted.
template <typename Sample>
inline float RescaledValue(Sample v, double slope, double intercept)
{
    const double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::min(std::max(slope * static_cast<double>(v) + intercept, -largest), largest));
}

// Turns the volume's stored values into rescaled ones in place, with the series' Rescale Slope
// and Intercept (1 and 0 without; the values then stay), and its value range with them (the
// range of the rescaled values, as a slope below 0 reverses it). Refused, the volume
// untouched, when its slices' slopes or intercepts differ.
Status RescaleVolume(TVolume& volume);
