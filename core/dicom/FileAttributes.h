#pragma once

#include "volume/SeriesAttributes.h"

class DcmItem;

// What item says of its series and its stored values: Modality, Series Description, Rescale
// Slope and Intercept (both read and finite, else none), Window Center and Width (their first
// values, both read and finite, else none), and its Image Position / Orientation (Patient) as
// first. second and rescaleUniform are the series' to set.
SeriesAttributes ReadFileAttributes(DcmItem& item);

// Whether two slices store their values alike: both without a rescale, or both with the same
// slope and intercept.
bool SameRescale(const SeriesAttributes& a, const SeriesAttributes& b);
