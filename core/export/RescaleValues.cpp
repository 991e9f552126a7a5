/*
 * Rescales a volume's slices in place and then its value range by the same rule. The early returns
 * all come before the first write, so the volume is changed wholly or not at all.
 */
#include "export/RescaleValues.h"

#include "volume/TVolume.h"

#include <algorithm>

Status RescaleVolume(TVolume& volume)
{
    const SeriesAttributes& attributes = volume.attributes;
    if (!attributes.rescaleUniform)
        return Status::Failure(StatusCode::Refused,
                               "cannot rescale the values: the slices' Rescale Slope and Intercept differ");
    if (!attributes.hasRescale)
        return Status::Ok();
    const double slope = attributes.rescaleSlope;
    const double intercept = attributes.rescaleIntercept;
    const size_t count = static_cast<size_t>(volume.width) * static_cast<size_t>(volume.height);
    for (int32_t k = 0; k < volume.depth; ++k) {
        float* slice = volume.slices[k];
        for (size_t i = 0; i < count; ++i)
            slice[i] = RescaledValue(slice[i], slope, intercept);
    }
    const float low = RescaledValue(volume.minValue, slope, intercept);
    const float high = RescaledValue(volume.maxValue, slope, intercept);
    // With slope -2 and intercept 10, a range of 0..100 gives low 10 and high -190, stored as
    // -190..10.
    volume.minValue = std::min(low, high);
    volume.maxValue = std::max(low, high);
    return Status::Ok();
}
