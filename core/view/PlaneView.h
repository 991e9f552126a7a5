#pragma once

#include "volume/ClipBox.h"
#include "volume/TVolume.h"

#include <cstdint>

// The planes the view shows a volume in. Axial: the slices as stored, x across, y down.
// Coronal: x across, the slices up (the last at the top), at one row y. Sagittal: y across,
// the slices up, at one column x.
enum class ViewPlane { Axial, Coronal, Sagittal };

// Which voxels of an axis of count voxels the 700 picture positions show: from start, span
// voxels across the picture. Position i shows voxel start + (i + 0.5) * (span / 700.0),
// truncated: with start 0 and span count, RenderSlice's nearest sampling exactly.
struct PictureAxis {
    int32_t count = 0;
    double start = 0.0;
    double span = 0.0;
};

// The whole axis across the picture, as RenderSlice shows it.
PictureAxis WholeAxis(int32_t count);

// The voxel that picture position i (0 to 699) shows on axis.
int32_t PictureIndex(int i, const PictureAxis& axis);

// The first picture position that shows a voxel at or above index, 700 when none does.
int PictureStart(int32_t index, const PictureAxis& axis);

// A plane of a volume as the view shows it: the plane, the index it is taken at along the axis
// it cuts (the slice for axial, the row for coronal, the column for sagittal), and what the
// picture's columns and rows show of the two axes in it (for coronal and sagittal, rows count
// up from the first slice: picture row r shows slice count - 1 - PictureIndex(r, rows)).
struct PlaneView {
    ViewPlane plane = ViewPlane::Axial;
    int32_t at = 0;
    PictureAxis columns;
    PictureAxis rows;
};

// The axes of volume in plane (x, y or z across; y or z down), whole.
PlaneView WholePlane(const TVolume& volume, ViewPlane plane, int32_t at);

// The voxel (x, y, z) that picture pixel (column, row) of view shows.
struct PlaneVoxel {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};
PlaneVoxel VoxelAt(const TVolume& volume, const PlaneView& view, int column, int row);

// Draws view of volume into picture as RenderSlice draws a slice, with the same grey mapping,
// clip colour and nearest sampling along each picture axis: a pixel is outside when its voxel
// lies outside clip (minimum bounds clamped into their axis, maximum bounds as given). Returns
// false, picture untouched, when there is no volume, an axis is empty, or view.at lies outside
// its axis. An axial view of whole axes draws exactly RenderSlice's picture.
bool RenderPlane(const TVolume& volume, int32_t windowMin, int32_t windowMax, const ClipBox& clip,
                 const PlaneView& view, uint8_t* picture);
