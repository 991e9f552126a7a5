#pragma once

#include "discovery/SeriesCatalog.h"
#include "volume/ValueRange.h"

#include <cstdint>
#include <vector>

// One image of a series as stored values (no rescale), row after row, for a preview.
struct SeriesImage {
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<float> values;  // columns * rows; empty when the image could not be read
    ValueRange range;           // of the values
};

// The middle image of series: of its files the one at half their count, or, for a series held
// by one multi-frame or mosaic file, its middle frame or tile. Empty values when it cannot be
// read, is larger than 2^25 values, or its memory cannot be had; nothing is printed either way,
// the image being a preview.
SeriesImage ReadMiddleImage(const DiscoveredSeries& series);
