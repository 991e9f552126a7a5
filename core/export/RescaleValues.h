#pragma once

#include "report/Status.h"

#include <cstddef>

struct TVolume;

// A stored value rescaled: float(slope * double(v) + intercept), so CT values read as
// Hounsfield units. The one rule of every rescaled value (RescaledSliceSource, RescaleVolume).
template <typename Sample>
inline float RescaledValue(Sample v, double slope, double intercept)
{
    return static_cast<float>(slope * static_cast<double>(v) + intercept);
}

// Turns the volume's stored values into rescaled ones in place, with the series' Rescale Slope
// and Intercept (1 and 0 without; the values then stay), and its value range with them (the
// range of the rescaled values, as a slope below 0 reverses it). Refused, the volume
// untouched, when its slices' slopes or intercepts differ.
Status RescaleVolume(TVolume& volume);
