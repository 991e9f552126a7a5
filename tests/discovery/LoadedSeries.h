#pragma once

#include "report/Status.h"

#include <cstdint>
#include <string>
#include <vector>

// What a user compares of a loaded series: the outcome, the console, the geometry and every
// value (slice after slice).
struct LoadedSeries {
    Status status;
    std::string console;
    int32_t width = 0, height = 0, depth = 0;
    double pitchX = 0.0, pitchY = 0.0, pitchZ = 0.0;
    std::vector<float> values;

    // Each slice's first value.
    std::vector<float> FirstValues() const;
};

// path loaded (or, with stream, scanned: then only the depth and the z pitch) by LoadPath
// with choice, its console captured.
LoadedSeries LoadSeriesAt(const std::string& path, const std::string& choice = "", bool stream = false);

// Expects loaded to be ok and to equal twin in every field.
void ExpectSameSeries(const LoadedSeries& loaded, const LoadedSeries& twin);
