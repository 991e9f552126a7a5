/*
 * Converts a grey window from rescaled values to whole stored values. Both edges go back through
 * the rescale, are put in ascending order, and are then clamped and truncated.
 */
#include "view/WindowPresets.h"

#include <cmath>
#include <utility>

namespace {
double Stored(double rescaled, const SeriesAttributes& attributes)
{
    const double slope = attributes.rescaleSlope;
    if (!attributes.hasRescale || !std::isfinite(slope) || slope == 0.0)
        return rescaled;
    return (rescaled - attributes.rescaleIntercept) / slope;
}

int32_t Clamped(double value, double toward, int32_t lowest, int32_t highest)
{
    // NaN has to be replaced first: it would fail both range tests below and reach the integer
    // cast, which is undefined for it.
    if (std::isnan(value))
        value = toward;
    if (value < lowest)
        return lowest;
    if (value > highest)
        return highest;
    return static_cast<int32_t>(value);
}
}  // namespace

const std::vector<WindowPreset>& CtWindowPresets()
{
    static const std::vector<WindowPreset> presets = {
        {"Brain", 40.0, 80.0}, {"Soft tissue", 40.0, 400.0}, {"Lung", -600.0, 1500.0}, {"Bone", 400.0, 1800.0}};
    return presets;
}

StoredWindow StoredWindowOf(double center, double width, const SeriesAttributes& attributes, int32_t lowest,
                            int32_t highest)
{
    // Brain (40 / 80) has edges 0 and 80; with slope 1 and intercept -1024 they become 1024 and
    // 1104.
    double low = Stored(center - width / 2.0, attributes);
    double high = Stored(center + width / 2.0, attributes);
    if (low > high)
        std::swap(low, high);
    return {Clamped(low, lowest, lowest, highest), Clamped(high, highest, lowest, highest)};
}
