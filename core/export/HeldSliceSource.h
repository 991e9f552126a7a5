#pragma once

#include "export/SliceSource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

// A source whose slices are worked out from another source's when first acquired, each into a
// buffer of its own kept while it is acquired: memory is the slices in use at once. What a
// slice is, a subclass says (Compute); how many values it holds, its geometry.
class HeldSliceSource : public SliceSource {
public:
    const float* Acquire(int32_t k) final;
    void Release(int32_t k) final;
    // Why an Acquire gave null: not enough memory for a slice, else what inner says.
    Status failure() const final;

protected:
    // inner must outlive the source.
    explicit HeldSliceSource(SliceSource& inner) : inner_(inner) {}

    // Slice k into values (its geometry's counts x by y), the inner slices it needs held only
    // meanwhile; false when inner cannot give them. Called with the source's lock held.
    virtual bool Compute(int32_t k, float* values) = 0;

    SliceSource& inner_;

private:
    struct Held {
        int32_t users = 0;
        std::unique_ptr<float[]> values;
    };

    mutable std::mutex mutex_;
    std::map<int32_t, Held> held_;
    Status failure_;
};
