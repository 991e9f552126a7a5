#pragma once

#include "volume/SlicePlacement.h"

#include <optional>
#include <string>

// The z pitch of a load: how far the second slice lies from the first along the first's
// SliceNormal n, in double and in this order: |(x1 - x0) n0 + (y1 - y0) n1 + (z1 - z0) n2|.
// position0 and position1 are the first two slices' Image Positions in the order used, -1.0
// for a value that cannot be read (so without positions it is |z1 - z0| of those values). For
// an axial orientation, or none, it is |z1 - z0| bit for bit.
double SlicePitch(const SlicePlacement& first, const double position0[3], const double position1[3]);

// The z pitch of slices whose positions cannot say it (one slice, or frames without positions):
// Spacing Between Slices, else Slice Thickness (each 0 when missing), else 1 mm; and the
// "warning: " line that says so, for frames always, for one slice when the 1 mm is assumed.
struct PitchWithoutPositions {
    double pitch = 1.0;
    std::optional<std::string> warning;
};
PitchWithoutPositions AssumedPitch(double spacingBetweenSlices, double sliceThickness, bool frames);

// When the second slice does not lie straight along the first's normal (a CT gantry tilt), the
// "warning: " line that says by how many degrees; nothing when both are not placed, when the
// step is 0, or the angle is below kTiltDegrees (EvenSlices).
std::optional<std::string> TiltWarning(const SlicePlacement& first, const SlicePlacement& second);
