/*
 * Computes a grid slice by blending the two source slices around it, each read at its own in-plane
 * shift. Compute chooses the sample type from the source's value type, StraightenFrom acquires and
 * releases the pair, and Interpolate blends in double and rounds to float once per voxel.
 */
#include "export/StraightenedSliceSource.h"

#include <cmath>

namespace {
// One source slice of width x height values, as read at positions shifted by (dx, dy) voxels.
template <typename Sample>
class ShiftedSlice {
public:
    // Keeps the pointer without copying the samples, so the object is usable only while the slice
    // stays acquired.
    ShiftedSlice(const Sample* values, int32_t width, int32_t height, double dx, double dy)
        : values_(values), width_(width), height_(height), dx_(dx), dy_(dy)
    {
    }

    // The value at column x, row y of the grid: at (x - dx, y - dy) in the slice.
    double At(int32_t x, int32_t y) const
    {
        if (dx_ == 0.0 && dy_ == 0.0)
            return static_cast<double>(values_[static_cast<size_t>(y) * width_ + x]);
        const double sx = x - dx_;
        const double sy = y - dy_;
        // floor rather than a cast, so that the fractions stay in [0, 1) left of the edge too: at
        // x = 0 with dx 0.25, sx is -0.25, x0 is -1 and fx is 0.75.
        const double x0 = std::floor(sx);
        const double y0 = std::floor(sy);
        const double fx = sx - x0;
        const double fy = sy - y0;
        const double top = Value(x0, y0) * (1 - fx) + Value(x0 + 1, y0) * fx;
        const double bottom = Value(x0, y0 + 1) * (1 - fx) + Value(x0 + 1, y0 + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    }

private:
    // The slice's edge extends beyond it.
    double Value(double x, double y) const
    {
        // Clamped while still a double, because a large shift may give a position that int32_t
        // cannot hold.
        const int32_t column = static_cast<int32_t>(std::fmin(std::fmax(x, 0.0), width_ - 1.0));
        const int32_t row = static_cast<int32_t>(std::fmin(std::fmax(y, 0.0), height_ - 1.0));
        return static_cast<double>(values_[static_cast<size_t>(row) * width_ + column]);
    }

    const Sample* values_;
    int32_t width_;
    int32_t height_;
    double dx_;
    double dy_;
};

template <typename Sample>
void Interpolate(const Sample* lower, const Sample* upper, const StraightGrid& grid, const StraightSlice& slice,
                 float* values)
{
    const int32_t width = grid.geometry.counts.x;
    const int32_t height = grid.geometry.counts.y;
    // The shift lists start at the box's first slice while slice.lower is absolute. Taking
    // lowerIndex + 1 for the upper slice relies on SliceAt pairing adjacent slices.
    const size_t lowerIndex = static_cast<size_t>(slice.lower - grid.sourceBox.zmin);
    const ShiftedSlice<Sample> a(lower, width, height, grid.shiftX[lowerIndex], grid.shiftY[lowerIndex]);
    const ShiftedSlice<Sample> b(upper, width, height, grid.shiftX[lowerIndex + 1], grid.shiftY[lowerIndex + 1]);
    const double w = slice.weight;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            values[static_cast<size_t>(y) * width + x] = static_cast<float>(a.At(x, y) * (1 - w) + b.At(x, y) * w);
}

template <typename Sample>
bool StraightenFrom(SliceSource& source, const StraightGrid& grid, const StraightSlice& slice, float* values)
{
    const Sample* lower = AcquireAs<Sample>(source, slice.lower);
    if (lower == nullptr)
        return false;
    const Sample* upper = AcquireAs<Sample>(source, slice.upper);
    // Each successful acquisition is released once: when the upper slice cannot be had, the lower
    // one is still given back, and values is left unwritten.
    if (upper != nullptr) {
        Interpolate(lower, upper, grid, slice, values);
        source.Release(slice.upper);
    }
    source.Release(slice.lower);
    return upper != nullptr;
}
}  // namespace

// Slice k of the grid into values; false when inner cannot give its source slices.
bool StraightenedSliceSource::Compute(int32_t k, float* values)
{
    const StraightSlice& slice = grid_.slices[static_cast<size_t>(k)];
    switch (inner_.valueType()) {
        case SliceValueType::SignedWords:
            return StraightenFrom<int16_t>(inner_, grid_, slice, values);
        case SliceValueType::UnsignedWords:
            return StraightenFrom<uint16_t>(inner_, grid_, slice, values);
        case SliceValueType::Float:
            break;
    }
    return StraightenFrom<float>(inner_, grid_, slice, values);
}
