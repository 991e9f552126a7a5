#pragma once

#include "discovery/SeriesCatalog.h"
#include "report/Status.h"

#include <cstdint>
#include <string>
#include <vector>

// What a listing of the series says of one, field by field in its order, for every face that
// lists series (quarnel-cli series --json, the Python module's series()): index, uid, number,
// description, modality, image_type, orientation, patient, study_date, width, height, slices,
// volumes, path (the folder its files lie under).
struct SeriesField {
    std::string key;
    bool isNumber = false;
    int64_t number = 0;  // when isNumber
    std::string text;    // otherwise, as the files write it
};
std::vector<SeriesField> SeriesFields(const DiscoveredSeries& series);

// The series found under path (DiscoverSeries), or "cannot read PATH" when nothing can be read
// at path at all. A path without any series is an empty catalog. For a listing: no file is
// kept open for its pixels.
Status FindSeries(const std::string& path, SeriesCatalog& catalog);
