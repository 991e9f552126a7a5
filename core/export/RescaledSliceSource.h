#pragma once

#include "export/HeldSliceSource.h"

#include <cstddef>
#include <cstdint>

// Another source's slices as Rescale Slope x stored value + Rescale Intercept: each value v
// becomes float(slope * double(v) + intercept), so CT values read as Hounsfield units (limited to
// the finite floats, so that a huge slope gives the largest float, not an infinity). A slice
// is rescaled when it is first acquired (HeldSliceSource). The geometry and attributes are the
// other source's.
class RescaledSliceSource : public HeldSliceSource {
public:
    // inner must outlive the source.
    RescaledSliceSource(SliceSource& inner, double slope, double intercept)
        : HeldSliceSource(inner), slope_(slope), intercept_(intercept)
    {
    }

    VolumeGeometry geometry() const override { return inner_.geometry(); }
    SeriesAttributes attributes() const override { return inner_.attributes(); }

private:
    bool Compute(int32_t k, float* values) override;

    const double slope_;
    const double intercept_;
};
