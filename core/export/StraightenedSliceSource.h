#pragma once

#include "export/HeldSliceSource.h"
#include "export/StraightGrid.h"

#include <cstdint>

// Another source's slices sampled onto a straight grid (StraightGrid): slice j is floats of
// (1 - w) * lower + w * upper, each of the two source slices read at the voxel's centre shifted
// by the slice's in-plane shift (bilinearly, indices kept within the slice, when the shift is
// not whole), in double, then rounded to float. A slice is computed when it is first acquired
// (HeldSliceSource); the two source slices are held only while it is computed. The geometry is the grid's, the attributes its placed ones.
class StraightenedSliceSource : public HeldSliceSource {
public:
    // inner and grid must outlive the source.
    StraightenedSliceSource(SliceSource& inner, const StraightGrid& grid) : HeldSliceSource(inner), grid_(grid) {}

    VolumeGeometry geometry() const override { return grid_.geometry; }
    SeriesAttributes attributes() const override { return grid_.attributes; }

private:
    bool Compute(int32_t k, float* values) override;

    const StraightGrid& grid_;
};
