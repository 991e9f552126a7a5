/*
 * Fills a TVolume in memory for tests, without reading files. The overload taking lists wraps them
 * in a function and hands it to the other, which allocates and writes each voxel.
 */
#include "tests/support/VolumeFixture.h"

#include <gtest/gtest.h>

void FillVolume(TVolume& volume, int width, int height, int depth,
                const std::function<float(int x, int y, int z)>& value)
{
    const Status allocated = volume.Allocate(width, height, depth);
    // A failed ASSERT returns from this helper only; the calling test runs on unless it checks for
    // fatal failures.
    ASSERT_TRUE(allocated.ok()) << allocated.message();
    for (int z = 0; z < depth; ++z) {
        float* slice = volume.slices[z];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                slice[static_cast<size_t>(y) * width + x] = value(x, y, z);
    }
}

void FillVolume(TVolume& volume, int width, int height, const std::vector<std::vector<float>>& values, double pitchX,
                double pitchY, double pitchZ)
{
    FillVolume(volume, width, height, static_cast<int>(values.size()), [&values, width](int x, int y, int z) {
        // Rows follow one another: at width 3, x 1 and y 2 give index 7.
        const size_t index = static_cast<size_t>(y) * width + x;
        return index < values[z].size() ? values[z][index] : 0.0f;
    });
    volume.pitchX = pitchX;
    volume.pitchY = pitchY;
    volume.pitchZ = pitchZ;
}
