#include "view/RenderSlice.h"

#include "view/PlaneView.h"

#include "cpu/VectorClones.h"

#include <algorithm>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are written as little-endian words");

namespace {
// A pixel as a little-endian word: blue in the low byte, the fourth byte in the high one.
constexpr uint32_t kColourBytes = 0x00FFFFFFu;
constexpr uint32_t kClipColour = 192u;  // blue 192, green 0, red 0
constexpr uint32_t kGreyStep = 0x00010101u;

// Grey levels of t = (v - lo) / (hi - lo) for a row of values: single precision, one division
// per value, t clamped to [0, 1], a t that is not a number gives 0, then 255 t in double,
// truncated. Written without branches so that the compiler divides several values at once
// (eight with AVX2); each lane does the same IEEE operations as the scalar formula, so every
// level is the same.
WITH_VECTOR_CLONES void GreyLevels(const float* values, int count, float lo, float hi, uint32_t* levels)
{
    for (int i = 0; i < count; ++i) {
        float t = (values[i] - lo) / (hi - lo);
        t = t < 0.0f ? 0.0f : t;
        t = t > 1.0f ? 1.0f : t;
        t = t == t ? t : 0.0f;
        levels[i] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<double>(t) * 255.0));
    }
}

// Writes colours into a row of pixels, keeping each pixel's fourth byte.
void WriteColours(const uint32_t* colours, uint8_t* row)
{
    uint32_t pixels[kPictureSide];
    std::memcpy(pixels, row, sizeof pixels);
    for (int c = 0; c < kPictureSide; ++c)
        pixels[c] = (pixels[c] & ~kColourBytes) | colours[c];
    std::memcpy(row, pixels, sizeof pixels);
}
// One picture row's colours: the line's values at each column's offset, grey by the window
// [lo, hi] where the column lies inside the box, the clip colour elsewhere. samples is scratch.
template <typename Offset>
void ColourRow(const float* line, const Offset* offsets, const bool* inside, float lo, float hi, float* samples,
               uint32_t* colours)
{
    for (int c = 0; c < kPictureSide; ++c)
        samples[c] = line[offsets[c]];
    GreyLevels(samples, kPictureSide, lo, hi, colours);
    for (int c = 0; c < kPictureSide; ++c)
        colours[c] = inside[c] ? colours[c] * kGreyStep : kClipColour;
}
}  // namespace

int32_t SampledIndex(int i, int32_t count)
{
    return static_cast<int32_t>((i + 0.5) * (count / 700.0));
}

bool RenderSlice(const TVolume& volume, const ViewSettings& settings, uint8_t* picture)
{
    const int32_t width = volume.width;
    const int32_t height = volume.height;
    const int32_t depth = volume.depth;
    if (depth == 0 || width <= 0 || height <= 0)
        return false;

    const int32_t xMin = std::clamp(settings.clip.xmin, 0, width - 1);
    const int32_t yMin = std::clamp(settings.clip.ymin, 0, height - 1);
    const int32_t zMin = std::clamp(settings.clip.zmin, 0, depth - 1);
    // Negating INT32_MIN would overflow; that position is no slice anyway.
    if (settings.slicePosition == INT32_MIN)
        return false;
    const int32_t k = -settings.slicePosition;
    if (k < 0 || k > depth - 1)
        return false;

    const float lo = static_cast<float>(settings.windowMin);
    const float hi = static_cast<float>(settings.windowMax);
    const bool sliceInside = !(zMin > k) && !(k > settings.clip.zmax);
    const float* const slice = volume.slices[k];

    // Columns repeat in every row: their source index and x test are computed once.
    int32_t sourceColumn[kPictureSide];
    bool columnInside[kPictureSide];
    for (int c = 0; c < kPictureSide; ++c) {
        sourceColumn[c] = SampledIndex(c, width);
        columnInside[c] = !(xMin > sourceColumn[c]) && !(sourceColumn[c] > settings.clip.xmax);
    }

    // Picture rows that sample the same source row get the same colours: each distinct row
    // is worked out once.
    float samples[kPictureSide];
    uint32_t colours[kPictureSide];
    int32_t coloursRow = -1;
    for (int r = 0; r < kPictureSide; ++r) {
        const int32_t sy = SampledIndex(r, height);
        if (sy != coloursRow) {
            coloursRow = sy;
            const bool rowInside = sliceInside && !(yMin > sy) && !(sy > settings.clip.ymax);
            if (rowInside) {
                ColourRow(slice + static_cast<int64_t>(sy) * width, sourceColumn, columnInside, lo, hi, samples,
                          colours);
            } else {
                std::fill(colours, colours + kPictureSide, kClipColour);
            }
        }
        WriteColours(colours, picture + static_cast<size_t>(r) * kPictureSide * 4);
    }
    return true;
}

bool RenderPlane(const TVolume& volume, int32_t windowMin, int32_t windowMax, const ClipBox& clip,
                 const PlaneView& view, uint8_t* picture)
{
    const int32_t width = volume.width;
    const int32_t height = volume.height;
    const int32_t depth = volume.depth;
    if (depth == 0 || width <= 0 || height <= 0)
        return false;
    const bool axial = view.plane == ViewPlane::Axial;
    const bool coronal = view.plane == ViewPlane::Coronal;
    const int32_t cut = axial ? depth : coronal ? height : width;
    if (view.at < 0 || view.at > cut - 1)
        return false;
    // Each axis's bounds, minimums clamped into it as RenderSlice clamps them.
    const auto within = [](int32_t index, int32_t minimum, int32_t maximum, int32_t count) {
        return !(std::clamp(minimum, 0, count - 1) > index) && !(index > maximum);
    };
    const int32_t acrossCount = coronal || axial ? width : height;
    const int32_t downCount = axial ? height : depth;
    const int32_t acrossMin = coronal || axial ? clip.xmin : clip.ymin;
    const int32_t acrossMax = coronal || axial ? clip.xmax : clip.ymax;
    const int32_t downMin = axial ? clip.ymin : clip.zmin;
    const int32_t downMax = axial ? clip.ymax : clip.zmax;
    const bool cutInside = axial     ? within(view.at, clip.zmin, clip.zmax, depth)
                           : coronal ? within(view.at, clip.ymin, clip.ymax, height)
                                     : within(view.at, clip.xmin, clip.xmax, width);

    // Columns repeat in every row: their voxel and their test are worked out once.
    int64_t columnOffset[kPictureSide];
    bool columnInside[kPictureSide];
    bool columnShown[kPictureSide];
    for (int c = 0; c < kPictureSide; ++c) {
        const int32_t across = PictureIndex(c, view.columns);
        columnShown[c] = across >= 0 && across < acrossCount;
        columnInside[c] = columnShown[c] && within(across, acrossMin, acrossMax, acrossCount);
        const int32_t held = columnShown[c] ? across : 0;
        columnOffset[c] = coronal || axial ? held : static_cast<int64_t>(held) * width;
    }
    const float lo = static_cast<float>(windowMin);
    const float hi = static_cast<float>(windowMax);
    float samples[kPictureSide];
    uint32_t colours[kPictureSide];
    int32_t coloursRow = -1;
    for (int r = 0; r < kPictureSide; ++r) {
        const int32_t down = PictureIndex(r, view.rows);
        if (down != coloursRow) {
            coloursRow = down;
            const bool rowShown = down >= 0 && down < downCount;
            // The reformats' rows run down from the last slice.
            const int32_t index = axial ? down : depth - 1 - down;
            if (rowShown && cutInside && within(index, downMin, downMax, downCount)) {
                const float* line = axial     ? volume.slices[view.at] + static_cast<int64_t>(index) * width
                                    : coronal ? volume.slices[index] + static_cast<int64_t>(view.at) * width
                                              : volume.slices[index] + view.at;
                ColourRow(line, columnOffset, columnInside, lo, hi, samples, colours);
            } else {
                std::fill(colours, colours + kPictureSide, kClipColour);
            }
        }
        WriteColours(colours, picture + static_cast<size_t>(r) * kPictureSide * 4);
    }
    return true;
}
