#pragma once

#include "loading/LoadSeries.h"
#include "loading/TDicomSlice.h"

#include <cstdint>
#include <string>
#include <vector>

// What reading one file of a scanned series gave: whether its values could be read (a slice
// that could not holds zeros, as in a loaded volume) and their range.
struct ScannedSlice {
    bool read = false;
    ValueRange range;
};

// A series read through once as LoadSeries reads it, without keeping its values: what a
// conversion that reads the slices again, a few at a time, needs to give the loaded volume's
// values and lines.
struct SeriesScan {
    int32_t width = 0;
    int32_t height = 0;
    double pitchX = 0.0;
    double pitchY = 0.0;
    double pitchZ = 0.0;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    std::vector<std::string> paths;     // slice k's file, in the load's order
    std::vector<ScannedSlice> slices;  // what slice k's file gave
};

// Reads folder as LoadSeries does, with the same console lines, warnings and outcomes, but
// each file into a buffer of the worker that reads it, so memory stays a few slices whatever
// the series' size (no slice table, and no OutOfMemory but for those buffers). On Ok scan
// describes the series; otherwise it is left empty.
Status ScanSeries(SeriesScan& scan, const std::string& folder, const LoadOptions& options,
                  const Progress& progress = {}, std::vector<std::string>* warnings = nullptr);
