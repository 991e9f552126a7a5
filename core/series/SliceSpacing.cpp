#include "series/SliceSpacing.h"

#include "report/StringPrintf.h"
#include "volume/PatientAxes.h"

#include <cmath>

double SlicePitch(const SlicePlacement& first, const double position0[3], const double position1[3])
{
    const PatientVector n = SliceNormal(first);
    return std::fabs((position1[0] - position0[0]) * n.x + (position1[1] - position0[1]) * n.y +
                     (position1[2] - position0[2]) * n.z);
}

PitchWithoutPositions AssumedPitch(double spacingBetweenSlices, double sliceThickness, bool frames)
{
    PitchWithoutPositions assumed;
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
    const double step[3] = {second.position[0] - first.position[0], second.position[1] - first.position[1],
                            second.position[2] - first.position[2]};
    const double along = step[0] * n.x + step[1] * n.y + step[2] * n.z;
    const double length = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
    if (!(length > 0.0) || !std::isfinite(length))
        return std::nullopt;
    // The angle between the step and the normal's line, from 0 to 90 degrees.
    const double degrees = std::acos(std::fmin(1.0, std::fabs(along) / length)) * 180.0 / M_PI;
    if (!(degrees >= kTiltDegrees))
        return std::nullopt;
    return StringPrintf("warning: the slices do not advance along their normal (gantry tilt of %.2f degrees): the "
                        "export stacks them %g mm apart along the normal",
                        degrees, std::fabs(along));
}
