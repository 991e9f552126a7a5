#pragma once

#include "export/VolumeGeometry.h"

#include <cstdint>

// Where an export reads its source: the volume's counts and pitches, and its slices one at a
// time. Slice k (0 <= k < counts.z) is counts.x * counts.y floats, row 0 first, the value at
// column x, row y at element y * counts.x + x.
//
// The export calls slice() from several worker threads at once, each output slice asking for
// the two neighbours along z that it lies between; output slices are asked for in file order
// (give or take the few that are in flight). A returned slice must stay readable until the
// output slice that asked for it has been written, so a source may hold only a few slices.
class SliceSource {
public:
    virtual ~SliceSource() = default;

    virtual VolumeGeometry geometry() const = 0;
    virtual const float* slice(int32_t k) const = 0;
};
