#pragma once

#include "loading/TVolume.h"

#include <string>

// A clipping box given on the command line: inclusive voxel indices on x, y and z.
struct ClipBounds {
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
};

struct ClipBoundsOrError {
    ClipBounds bounds;
    std::string error;  // empty when bounds is usable
};

// The whole volume.
ClipBoundsOrError WholeClipBounds(const TVolume& volume);

// "X0:X1,Y0:Y1,Z0:Z1": every bound inside its axis and each minimum at most its maximum.
ClipBoundsOrError ParseClipBounds(const std::string& text, const TVolume& volume);
