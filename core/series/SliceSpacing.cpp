/*
 * Works out the distance between slices and the warnings that go with it. SlicePitch and
 * TiltWarning both project the step between two slices on the first one's normal, so the distance
 * named in the tilt warning is the pitch of the same two positions; AssumedPitch serves loads
 * where no such step exists.
 */
#include "series/SliceSpacing.h"

#include "report/StringPrintf.h"
#include "volume/EvenSlices.h"
#include "volume/PatientAxes.h"

#include <cmath>

double SlicePitch(const SlicePlacement& first, const double position0[3], const double position1[3])
{
    // The absolute value makes the pitch the same for either stacking direction: z from 10 to 7 on
    // an axial slice gives 3.
    const PatientVector n = SliceNormal(first);
    return std::fabs((position1[0] - position0[0]) * n.x + (position1[1] - position0[1]) * n.y +
                     (position1[2] - position0[2]) * n.z);
}

PitchWithoutPositions AssumedPitch(double spacingBetweenSlices, double sliceThickness, bool frames)
{
    PitchWithoutPositions assumed;
    // Stays null when neither value is above 0, which leaves pitch at its default 1 mm and selects
    // the warning text below.
    const char* source = nullptr;
    if (spacingBetweenSlices > 0.0) {
        assumed.pitch = spacingBetweenSlices;
        source = "Spacing Between Slices";
    } else if (sliceThickness > 0.0) {
        assumed.pitch = sliceThickness;
        source = "Slice Thickness";
    }
    if (frames)
        assumed.warning = source != nullptr
                              ? StringPrintf("warning: the frames have no positions: stacked %g mm apart (%s)",
                                             assumed.pitch, source)
                              : std::string("warning: the frames have no positions, Spacing Between Slices or Slice "
                                            "Thickness: stacked 1 mm apart");
    else if (source == nullptr)
        assumed.warning = "warning: one slice without Spacing Between Slices or Slice Thickness: its z pitch is "
                          "taken as 1 mm";
    return assumed;
}

std::optional<std::string> TiltWarning(const SlicePlacement& first, const SlicePlacement& second)
{
    if (!first.hasPosition || !first.hasOrientation || !second.hasPosition)
        return std::nullopt;
    const PatientVector n = SliceNormal(first);
    const std::optional<double> degrees = StepTiltDegrees(n, first.position, second.position);
    // Written as a negated >= so that a NaN angle gives no warning either.
    if (!degrees || !(*degrees >= kTiltDegrees))
        return std::nullopt;
    const double along = (second.position[0] - first.position[0]) * n.x +
                         (second.position[1] - first.position[1]) * n.y +
                         (second.position[2] - first.position[2]) * n.z;
    return StringPrintf("warning: the slices do not advance along their normal (gantry tilt of %.2f degrees): the "
                        "export samples them onto a straight grid, %g mm apart along the normal",
                        *degrees, std::fabs(along));
}
