#pragma once

#include <cstdint>

// The clipping box: inclusive voxel indices on each axis (x columns, y rows, z slices).
// An ordered box has each minimum at or below its maximum; its extent on an axis is
// maximum - minimum + 1 voxels.
struct ClipBox {
    int32_t xmin = 0;
    int32_t xmax = 0;
    int32_t ymin = 0;
    int32_t ymax = 0;
    int32_t zmin = 0;
    int32_t zmax = 0;
};
