#pragma once

#include "volume/PatientAxes.h"

#include <optional>

// When slices count as evenly spaced and stacked straight along their normal: the one rule of
// the loader's warnings and of the export, which samples a series beyond it onto an even,
// straight grid.

// Gaps may differ from the first gap by this share of it, and by this many millimetres,
// unnoticed.
constexpr double kGapShare = 0.01;
constexpr double kGapMillimetres = 0.001;
// A step from one slice to the next may lean off the normal's line by less than this.
constexpr double kTiltDegrees = 0.01;

// Whether gap (mm along the normal) differs from first by more than both tolerances.
bool GapDiffers(double gap, double first);

// The angle in degrees (0 to 90) between the step from one position to another and the line of
// normal (a unit vector), computed in double in this order; nothing when the step's length is 0
// or not finite.
std::optional<double> StepTiltDegrees(const PatientVector& normal, const double from[3], const double to[3]);
