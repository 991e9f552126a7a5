#pragma once

#include "discovery/SeriesCatalog.h"

#include <string>

// A series' source files as resume compares them: their names, sizes and modification times
// (to the nanosecond), and the images taken from each, folded into 16 hex digits (64-bit
// FNV-1a). Any change to a file that rewrites it changes its time; a file gone or added
// changes the names. Empty when a file cannot be examined: such a series is never taken as
// unchanged.
std::string SourceFingerprint(const DiscoveredSeries& series);
