#pragma once

#include "series/SliceFiles.h"
#include "volume/DiffusionGradient.h"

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
    // A run of several volumes at the same positions (a 4-D series: fMRI, diffusion, one Siemens
    // mosaic per volume): each volume's files as indexes into names, in the volumes' order (in
    // time, or of acquisition); a mosaic's volume is its one file, its tiles images. Empty for a
    // series of one volume.
    std::vector<std::vector<int32_t>> volumes;

    int32_t volumeCount() const { return volumes.empty() ? 1 : static_cast<int32_t>(volumes.size()); }
    // The images of one volume (the first's, where a volume lacks one or has one more).
    int32_t sliceCount() const;
    // The files of volume (from 0) alone: for a series of one volume, all of them.
    SliceFiles files(int32_t volume = 0) const;
    // Why volume (from 0) cannot be read as one of the run: it holds another count of images
    // than the first ("volume 3 of 10 holds 11 images where volume 1 holds 12 (its first
    // file: NAME)"); empty when it can.
    std::string VolumeProblem(int32_t volume) const;
    // The first file's Repetition Time in seconds; 0 when it has none.
    double RepetitionSeconds() const;
    // Each volume's diffusion weighting (its first file's), when every volume has a b-value;
    // else none.
    std::vector<DiffusionGradient> Gradients() const;
};

// Every series found under a path, in a stable order: by Series Number (as a number, then as
// text), then Series Instance UID, then the first file's name.
struct SeriesCatalog {
    std::vector<DiscoveredSeries> series;
};
