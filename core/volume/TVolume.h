#pragma once

#include <cstdint>
#include <string>

// What a load ended with, so that the host can tell the user.
enum class LoadOutcome {
    Loaded,      // depth >= 2, every slice filled, value range computed
    NoFiles,     // fewer than two slice files; the volume is empty
    Refused,     // a slice with another size or several frames; the volume is empty
    OutOfMemory  // the table or a slice could not be allocated; the volume is empty
};

// The one loaded volume. x counts columns (width), y rows (height), z slices (depth).
// Slice k holds width * height floats, row 0 first: the value at column x, row y is
// slices[k][y * width + x]. Values are the files' stored pixel values, unscaled.
// Pitches are millimetres between neighbouring voxel centres.
// depth 0 means no volume; the other fields then keep the last completed load's values.
struct TVolume {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    double pitchX = 0.0;
    double pitchY = 0.0;
    double pitchZ = 0.0;
    float maxValue = 0.0f;
    float minValue = 0.0f;
    float** slices = nullptr;

    TVolume() = default;
    TVolume(const TVolume&) = delete;
    TVolume& operator=(const TVolume&) = delete;
    ~TVolume();

    // Frees every slice and the table; depth becomes 0, the other fields stay.
    void ReleaseSlices();

    // Replaces the volume with the ".dcm"/".DCM" files of folder, in sorted name order.
    // Prints its progress on standard error. A refused series goes through the refusal
    // hook (SeriesRefusal.h) before this returns Refused.
    LoadOutcome LoadSeries(std::string folder);
};

// The one volume of the process, created on first use, destroyed at exit.
TVolume* GetVolume();
