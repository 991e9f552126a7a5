/*
 * Names the file axis that lies closest to a direction in patient space, by comparing cosines. The
 * size of the cosine picks the axis, so the lengths of the steps carry no weight, and its sign
 * adds the minus.
 */
#include "sidecar/FileAxes.h"

#include <cmath>

namespace {
double Dot(const PatientVector& a, const PatientVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The cosine of the angle between a and b; NaN when either has no finite length.
double Cosine(const PatientVector& a, const PatientVector& b)
{
    const double lengths = std::sqrt(Dot(a, a)) * std::sqrt(Dot(b, b));
    // Negated so that NaN lengths fail here too.
    if (!(lengths > 0.0) || !std::isfinite(lengths))
        return std::nan("");
    return Dot(a, b) / lengths;
}
}  // namespace

std::optional<std::string> FileAxisAlong(const PatientVector& direction, const FileAxes& axes)
{
    const PatientVector* steps[3] = {&axes.i, &axes.j, &axes.k};
    const char* names[3] = {"i", "j", "k"};
    double cosines[3];
    int nearest = 0;
    for (int axis = 0; axis < 3; ++axis) {
        cosines[axis] = Cosine(direction, *steps[axis]);
        if (!std::isfinite(cosines[axis]))
            return std::nullopt;
        if (std::fabs(cosines[axis]) > std::fabs(cosines[nearest]))
            nearest = axis;
    }
    // A tie has no nearest axis: (1, 1, 0) lies equally near to unit i and j steps, so no name is
    // given.
    for (int axis = 0; axis < 3; ++axis) {
        if (axis != nearest && std::fabs(cosines[axis]) == std::fabs(cosines[nearest]))
            return std::nullopt;
    }
    return std::string(names[nearest]) + (cosines[nearest] < 0.0 ? "-" : "");
}
