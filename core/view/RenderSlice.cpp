#include "view/RenderSlice.h"

#include <algorithm>

namespace {
constexpr uint8_t kClipBlue = 192;

// Source index sampled by picture position i: (i + 0.5) * scale, truncated.
int32_t NearestSample(int i, double scale)
{
    return static_cast<int32_t>((i + 0.5) * scale);
}

// Grey level of t = (v - lo) / (hi - lo), single precision, division per pixel.
// A t that is not a number gives 0.
uint8_t Grey(float value, float lo, float hi)
{
    float t = (value - lo) / (hi - lo);
    if (t < 0.0f)
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    if (t != t)
        return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(static_cast<double>(t) * 255.0));
}
}  // namespace

bool RenderSlice(const TVolume& volume, const ViewSettings& settings, uint8_t* picture)
{
    const int32_t width = volume.width;
    const int32_t height = volume.height;
    const int32_t depth = volume.depth;
    if (depth == 0 || width <= 0 || height <= 0)
        return false;

    const int32_t xMin = std::clamp(settings.clipXMin, 0, width - 1);
    const int32_t yMin = std::clamp(settings.clipYMin, 0, height - 1);
    const int32_t zMin = std::clamp(settings.clipZMin, 0, depth - 1);
    // Negating INT32_MIN would overflow; that position is no slice anyway.
    if (settings.slicePosition == INT32_MIN)
        return false;
    const int32_t k = -settings.slicePosition;
    if (k < 0 || k > depth - 1)
        return false;

    const double scaleX = width / 700.0;
    const double scaleY = height / 700.0;
    const float lo = static_cast<float>(settings.windowMin);
    const float hi = static_cast<float>(settings.windowMax);
    const bool sliceInside = !(zMin > k) && !(k > settings.clipZMax);
    const float* const slice = volume.slices[k];

    // Columns repeat in every row: their source index and x test are computed once.
    int32_t sourceColumn[kPictureSide];
    bool columnInside[kPictureSide];
    for (int c = 0; c < kPictureSide; ++c) {
        sourceColumn[c] = NearestSample(c, scaleX);
        columnInside[c] = !(xMin > sourceColumn[c]) && !(sourceColumn[c] > settings.clipXMax);
    }

    for (int r = 0; r < kPictureSide; ++r) {
        const int32_t sy = NearestSample(r, scaleY);
        const bool rowInside = sliceInside && !(yMin > sy) && !(sy > settings.clipYMax);
        const float* const sourceRow = slice + static_cast<int64_t>(sy) * width;
        uint8_t* pixel = picture + static_cast<size_t>(r) * kPictureSide * 4;
        for (int c = 0; c < kPictureSide; ++c, pixel += 4) {
            if (rowInside && columnInside[c]) {
                const uint8_t grey = Grey(sourceRow[sourceColumn[c]], lo, hi);
                pixel[0] = grey;
                pixel[1] = grey;
                pixel[2] = grey;
            } else {
                pixel[0] = kClipBlue;
                pixel[1] = 0;
                pixel[2] = 0;
            }
        }
    }
    return true;
}
