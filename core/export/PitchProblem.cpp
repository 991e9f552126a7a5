/*
 * Turns a bad pitch into one message that names the slice files and the DICOM attribute at fault.
 * The checks run x, y, then z and the first to fail gives the text, so a series bad on several
 * axes reports one of them.
 */
#include "export/PitchProblem.h"

#include "report/StringPrintf.h"

#include <cmath>

namespace {
bool IsPositiveFinite(double value)
{
    // NaN fails the first test, infinity the second.
    return value > 0.0 && std::isfinite(value);
}

std::string InPlane(const std::string& file, double pitch, const char* between)
{
    // Exactly -1 means that no spacing could be read; another bad value, such as 0, goes into the
    // second message as a number.
    if (pitch == -1.0)
        return StringPrintf("cannot export: %s has no readable Pixel Spacing (0028,0030) for the pitch between its %s",
                            file.c_str(), between);
    return StringPrintf("cannot export: the Pixel Spacing (0028,0030) of %s gives a pitch of %g mm between its %s",
                        file.c_str(), pitch, between);
}
}  // namespace

std::optional<std::string> NamedPitchProblem(const AxisValues& pitches, const SeriesAttributes& attributes,
                                             bool tooFine)
{
    const std::vector<std::string>& names = attributes.sliceNames;
    if (names.empty())
        return std::nullopt;
    if (!IsPositiveFinite(pitches.x))
        return InPlane(names[0], pitches.x, "columns");
    if (!IsPositiveFinite(pitches.y))
        return InPlane(names[0], pitches.y, "rows");
    const bool coincident = !IsPositiveFinite(pitches.z);
    // A z pitch lies between two files, so with a single name nothing is returned, even for a
    // pitch of 0.
    if (names.size() < 2 || !(coincident || tooFine))
        return std::nullopt;
    if (!attributes.first.hasPosition || !attributes.second.hasPosition)
        return StringPrintf("cannot export: %s and %s have no Image Position (Patient) (0020,0032) to space the "
                            "slices by",
                            names[0].c_str(), names[1].c_str());
    return StringPrintf("cannot export: %s and %s lie %g mm apart along their normal (Image Position (Patient) "
                        "(0020,0032)): %s",
                        names[0].c_str(), names[1].c_str(), pitches.z,
                        coincident ? "no z pitch to export with" : "too close for a grid of even slices");
}
