/*
 * Converts between the 700 picture positions and a volume's voxel indices. VoxelAt and
 * PictureStart both go through PictureIndex, so they agree on rounding.
 */
#include "view/PlaneView.h"

#include "view/RenderSlice.h"

PictureAxis WholeAxis(int32_t count)
{
    return PictureAxis{count, 0.0, static_cast<double>(count)};
}

int32_t PictureIndex(int i, const PictureAxis& axis)
{
    // start + ... with start 0 is the very double of RenderSlice's product.
    return static_cast<int32_t>(axis.start + (i + 0.5) * (axis.span / 700.0));
}

int PictureStart(int32_t index, const PictureAxis& axis)
{
    int i = 0;
    while (i < kPictureSide && PictureIndex(i, axis) < index)
        ++i;
    return i;
}

PlaneView WholePlane(const TVolume& volume, ViewPlane plane, int32_t at)
{
    switch (plane) {
    case ViewPlane::Axial:
        return {plane, at, WholeAxis(volume.width), WholeAxis(volume.height)};
    case ViewPlane::Coronal:
        return {plane, at, WholeAxis(volume.width), WholeAxis(volume.depth)};
    case ViewPlane::Sagittal:
        return {plane, at, WholeAxis(volume.height), WholeAxis(volume.depth)};
    }
    return {};
}

// Nothing is clamped: a view reaching past its axis gives indices outside the volume. With depth
// 10 whole, coronal row 0 gives z 9.
PlaneVoxel VoxelAt(const TVolume& volume, const PlaneView& view, int column, int row)
{
    const int32_t across = PictureIndex(column, view.columns);
    const int32_t down = PictureIndex(row, view.rows);
    switch (view.plane) {
    case ViewPlane::Axial:
        return {across, down, view.at};
    case ViewPlane::Coronal:
        return {across, view.at, volume.depth - 1 - down};
    case ViewPlane::Sagittal:
        return {view.at, across, volume.depth - 1 - down};
    }
    return {};
}
