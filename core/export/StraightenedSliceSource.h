#pragma once

#include "export/SliceSource.h"
#include "export/StraightGrid.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

// Another source's slices sampled onto a straight grid (StraightGrid): slice j is floats of
// (1 - w) * lower + w * upper, each of the two source slices read at the voxel's centre shifted
// by the slice's in-plane shift (bilinearly, indices kept within the slice, when the shift is
// not whole), in double, then rounded to float. A slice is computed when it is first acquired,
// into a buffer of its own kept while it is acquired; the two source slices are held only
// while it is computed. The geometry is the grid's, the attributes its placed ones.
class StraightenedSliceSource : public SliceSource {
public:
    // inner and grid must outlive the source.
    StraightenedSliceSource(SliceSource& inner, const StraightGrid& grid) : inner_(inner), grid_(grid) {}

    VolumeGeometry geometry() const override { return grid_.geometry; }
    SeriesAttributes attributes() const override { return grid_.attributes; }
    const float* Acquire(int32_t k) override;
    void Release(int32_t k) override;
    Status failure() const override;

private:
    struct Held {
        int32_t users = 0;
        std::unique_ptr<float[]> values;
    };

    bool Straighten(int32_t k, float* values);

    SliceSource& inner_;
    const StraightGrid& grid_;
    mutable std::mutex mutex_;
    std::map<int32_t, Held> held_;
    Status failure_;
};
