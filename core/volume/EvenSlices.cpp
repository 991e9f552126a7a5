/*
 * Measures how far slices stray from even, straight stacking: one test on gaps, one on the lean of
 * a step.
 */
#include "volume/EvenSlices.h"

#include <cmath>

bool GapDiffers(double gap, double first)
{
    const double difference = std::fabs(gap - first);
    // With a first gap of 5 mm the share allows 0.05 mm; below 0.1 mm the fixed 0.001 mm is the
    // larger tolerance and decides.
    return difference > kGapShare * std::fabs(first) && difference > kGapMillimetres;
}

std::optional<double> StepTiltDegrees(const PatientVector& normal, const double from[3], const double to[3])
{
    const double step[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double along = step[0] * normal.x + step[1] * normal.y + step[2] * normal.z;
    const double length = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
    if (!(length > 0.0) || !std::isfinite(length))
        return std::nullopt;
    // Rounding can lift the ratio just above 1, where acos gives NaN, hence fmin; fabs makes a
    // step against the normal count as 0 degrees.
    return std::acos(std::fmin(1.0, std::fabs(along) / length)) * 180.0 / M_PI;
}
