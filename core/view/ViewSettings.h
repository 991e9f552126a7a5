#pragma once

#include "volume/ClipBox.h"

#include <cstdint>

// The settings a picture of the view depends on, read from the view's controls.
// The slice shown is index -slicePosition (the slice slider runs from 1 - depth to 0).
// The clipping box's bounds are inclusive voxel indices; outside it the picture is dark blue.
struct ViewSettings {
    int32_t slicePosition = 0;
    int32_t windowMin = 0;  // value drawn black
    int32_t windowMax = 0;  // value drawn white
    ClipBox clip;
};
