#pragma once

#include "volume/AxisTriple.h"
#include "volume/SeriesAttributes.h"

#include <optional>
#include <string>

// What an export refuses of a pitch, said by the attribute and the files it comes from, for a
// series whose slices are named (SeriesAttributes::sliceNames): an x or y pitch that is not
// positive and finite comes from the first slice's Pixel Spacing; a z pitch that is not, or is
// so small beside the others that the full-resolution grid exceeds 32 bits (tooFine), from the
// first two slices' Image Positions (Patient). Nothing when the pitches are not at fault or
// the slices are not named: the export's own words then say it.
std::optional<std::string> NamedPitchProblem(const AxisValues& pitches, const SeriesAttributes& attributes,
                                             bool tooFine);
