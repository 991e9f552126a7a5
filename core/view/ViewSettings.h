#pragma once

#include "volume/ClipBox.h"

#include <cstdint>

// The nine integers a picture of the view depends on, read from the view's controls.
// The slice shown is index -slicePosition (the slice slider runs from 1 - depth to 0).
// Clip bounds are inclusive voxel indices along x (columns), y (rows) and z (slices).
struct ViewSettings {
    int32_t slicePosition = 0;
    int32_t windowMin = 0;  // value drawn black
    int32_t windowMax = 0;  // value drawn white
    int32_t clipXMin = 0;
    int32_t clipXMax = 0;
    int32_t clipYMin = 0;
    int32_t clipYMax = 0;
    int32_t clipZMin = 0;
    int32_t clipZMax = 0;
};

// The settings of slice -slicePosition under the window [windowMin, windowMax], clipped to box.
inline ViewSettings MakeViewSettings(int32_t slicePosition, int32_t windowMin, int32_t windowMax, const ClipBox& box)
{
    return {slicePosition, windowMin, windowMax, box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax};
}
