#pragma once

#include "export/SliceSource.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

// Another source's slices as Rescale Slope x stored value + Rescale Intercept: each value v
// becomes float(slope * double(v) + intercept), so CT values read as Hounsfield units (limited to
// the finite floats, so that a huge slope gives the largest float, not an infinity). A slice
// is rescaled when it is first acquired, into a buffer of its own kept while it is acquired;
// memory is the slices in use at once. The geometry and attributes are the other source's.
class RescaledSliceSource : public SliceSource {
public:
    // inner must outlive the source.
    RescaledSliceSource(SliceSource& inner, double slope, double intercept)
        : inner_(inner), slope_(slope), intercept_(intercept)
    {
    }

    VolumeGeometry geometry() const override { return inner_.geometry(); }
    SeriesAttributes attributes() const override { return inner_.attributes(); }
    const float* Acquire(int32_t k) override;
    void Release(int32_t k) override;
    Status failure() const override;

private:
    struct Held {
        int32_t users = 0;
        std::unique_ptr<float[]> values;
    };

    bool RescaleSlice(int32_t k, size_t count, float* values);

    SliceSource& inner_;
    const double slope_;
    const double intercept_;
    mutable std::mutex mutex_;
    std::map<int32_t, Held> held_;
    Status failure_;
};
