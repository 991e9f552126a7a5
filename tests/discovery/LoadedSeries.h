#pragma once

#include "report/Status.h"
#include "volume/PatientAxes.h"

#include <cstdint>
#include <optional>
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
    // Where the centres of the first and the last voxel lie (VoxelToPatient).
    std::optional<PatientVector> firstVoxel, lastVoxel;

    // Each slice's first value.
    std::vector<float> FirstValues() const;
};

// path loaded (or, with stream, scanned: then only the depth, the z pitch and where the voxels lie) by LoadPath
// with choice, its console captured.
LoadedSeries LoadSeriesAt(const std::string& path, const std::string& choice = "", bool stream = false,
                          int32_t volume = 0);

// Expects loaded to be ok and to equal twin in every field.
void ExpectSameSeries(const LoadedSeries& loaded, const LoadedSeries& twin);

// Expects both places absent, or the same to a micrometre's hundredth.
void ExpectSamePlace(const std::optional<PatientVector>& place, const std::optional<PatientVector>& twin);
