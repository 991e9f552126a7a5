#pragma once

#include "discovery/SeriesCatalog.h"
#include "toolkit/ChoiceTableDialog.h"

#include <QImage>

#include <string>

// The side of the square each series' picture fits in, in pixels.
constexpr int kSeriesPictureSide = 64;

// The chooser's table of the series found under a dropped path, one row per series in the
// catalog's order: the picture of its middle slice (MiddleSlicePicture), its patient, study
// date (YYYY-MM-DD), Series Number, description, modality, orientation, size ("columns x
// rows"), slice count (of one volume) and volume count (1 but for a 4-D run). question is
// shown above it.
ChoiceTable SeriesChoiceTable(const SeriesCatalog& catalog, const std::string& question);

// The catalog in the chooser's order: by patient, then study date, then as the catalog runs
// (by Series Number).
SeriesCatalog ChoiceOrder(const SeriesCatalog& catalog);

// The middle file of series (of its names, the one at half their count) as a grey picture
// scaled to fit side x side, its proportions kept: each value windowed to the slice's own
// minimum and maximum (black to white; a slice of one value is black). A null image when the
// file cannot be read as a slice; nothing is printed either way, the picture being a preview.
QImage MiddleSlicePicture(const DiscoveredSeries& series, int side = kSeriesPictureSide);
