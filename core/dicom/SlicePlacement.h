#pragma once

// Where a slice lies, as the file says.
struct SlicePlacement {
    bool hasPosition = false;  // all three values of Image Position (Patient) read
    double position[3] = {0.0, 0.0, 0.0};  // x, y, z of the first pixel's centre, mm
    bool hasOrientation = false;  // all six values of Image Orientation (Patient) read
    double orientation[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};  // row direction, then column direction
};

class DcmItem;
class DcmTagKey;

// Reads count values of a decimal attribute of item into values; false when any is missing.
bool ReadDecimals(DcmItem& item, const DcmTagKey& key, double* values, unsigned long count);

// Image Position and Image Orientation (Patient) of item, as written.
SlicePlacement ReadSlicePlacement(DcmItem& item);
