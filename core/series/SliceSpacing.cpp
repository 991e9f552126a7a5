#include "series/SliceSpacing.h"

#include "report/StringPrintf.h"
#include "volume/EvenSlices.h"
#include "volume/PatientAxes.h"

#include <cmath>

double SlicePitch(const SlicePlacement& first, const double position0[3], const double position1[3])
{
    const PatientVector n = SliceNormal(first);
    return std::fabs((position1[0] - position0[0]) * n.x + (position1[1] - position0[1]) * n.y +
                     (position1[2] - position0[2]) * n.z);
}

std::optional<std::string> TiltWarning(const SlicePlacement& first, const SlicePlacement& second)
{
    if (!first.hasPosition || !first.hasOrientation || !second.hasPosition)
        return std::nullopt;
    const PatientVector n = SliceNormal(first);
    const std::optional<double> degrees = StepTiltDegrees(n, first.position, second.position);
    if (!degrees || !(*degrees >= kTiltDegrees))
        return std::nullopt;
    const double along = (second.position[0] - first.position[0]) * n.x +
                         (second.position[1] - first.position[1]) * n.y +
                         (second.position[2] - first.position[2]) * n.z;
    return StringPrintf("warning: the slices do not advance along their normal (gantry tilt of %.2f degrees): the "
                        "export samples them onto a straight grid, %g mm apart along the normal",
                        *degrees, std::fabs(along));
}
