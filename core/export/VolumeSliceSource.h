#pragma once

#include "export/SliceSource.h"

struct TVolume;

// A loaded volume as an export's source: every slice is in memory, read in place.
// The volume must outlive the source and stay unchanged while an export reads it.
class VolumeSliceSource : public SliceSource {
public:
    explicit VolumeSliceSource(const TVolume& volume) : volume_(volume) {}

    VolumeGeometry geometry() const override;
    SeriesAttributes attributes() const override;
    const float* Acquire(int32_t k) override;
    void Release(int32_t) override {}
    Status failure() const override { return Status::Ok(); }

private:
    const TVolume& volume_;
};
