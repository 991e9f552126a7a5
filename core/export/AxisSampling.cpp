#include "export/AxisSampling.h"

namespace {
// trunc(position) kept within [minimum, maximum]. Keeping the double within the bounds
// before truncating gives the same index for every position (truncation is monotone and
// the bounds are whole numbers), and no position can make the conversion undefined;
// NaN, which has no place, takes minimum.
int32_t NeighbourIndex(double position, int32_t minimum, int32_t maximum)
{
    if (position > maximum)
        return maximum;
    if (!(position >= minimum))
        return minimum;
    return static_cast<int32_t>(position);
}
}  // namespace

AxisSample SampleAlongAxis(int32_t index, double rate, int32_t minimum, int32_t maximum)
{
    const double centre = (index + 0.5) * rate + minimum;
    AxisSample sample;
    sample.lower = NeighbourIndex(centre - 0.5, minimum, maximum);
    sample.upper = NeighbourIndex(centre + 0.5, minimum, maximum);
    sample.weight = centre - (sample.lower + 0.5);
    sample.lowerWeight = 1 - sample.weight;
    return sample;
}
