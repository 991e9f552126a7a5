#pragma once

#include "discovery/SeriesCatalog.h"

#include <string>

// Which kinds of series a run leaves out, told by their first file's Image Type: a localizer
// (scout) names LOCALIZER among its values; a derived image (a reformat, a projection, a map
// computed from others) has DERIVED as its first value.
struct SeriesSkip {
    bool localizers = false;
    bool derived = false;
};

bool IsLocalizer(const std::string& imageType);
bool IsDerived(const std::string& imageType);

// Whether skip leaves series out.
bool Skips(const SeriesSkip& skip, const DiscoveredSeries& series);

// catalog without the series skip leaves out; the others keep their indices, so that a series
// is named by the same number with or without a skip.
SeriesCatalog WithoutSkipped(const SeriesCatalog& catalog, const SeriesSkip& skip);
