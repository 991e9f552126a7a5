#pragma once

#include "series/SliceFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One series found under a path: what a user picks it by, and its files.
struct DiscoveredSeries {
    int32_t index = 0;         // 1, 2, ... in the catalog's order
    std::string uid;           // Series Instance UID; empty when its files have none
    std::string number;        // Series Number, as written
    std::string description;   // Series Description
    std::string modality;
    std::string patientName;
    std::string studyDate;
    std::string orientation;   // "axial", "sagittal", "coronal", "oblique", or "" without one
    int32_t columns = 0;
    int32_t rows = 0;
    std::string folder;              // the folder the names are relative to
    std::vector<std::string> names;  // its files, in the loader's name order
    std::vector<int32_t> images;     // a multi-image file's frames or tiles in the series; else empty
    std::vector<std::shared_ptr<const ImageHeader>> headers;  // the files' headers, in the names' order
    std::string imageType;  // the first file's Image Type, every value as written

    int32_t sliceCount() const { return static_cast<int32_t>(images.empty() ? names.size() : images.size()); }
    SliceFiles files() const { return SliceFiles{folder, names, images, headers}; }
};

// Every series found under a path, in a stable order: by Series Number (as a number, then as
// text), then Series Instance UID, then the first file's name.
struct SeriesCatalog {
    std::vector<DiscoveredSeries> series;
};
