#pragma once

// Where a slice lies, as the file says.
struct SlicePlacement {
    bool hasPosition = false;  // all three values of Image Position (Patient) read
    double position[3] = {0.0, 0.0, 0.0};  // x, y, z of the first pixel's centre, mm
    bool hasOrientation = false;           // all six values of Image Orientation (Patient) read, each finite
    double orientation[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};  // row direction, then column direction
    bool orientationUnreadable = false;                      // written, but not as six finite numbers
};
