/*
 * Builds a volume in memory from given slices, each allocated to the length of its own vector;
 * that length is not compared with width x height, so the caller must keep them equal.
 */
#include "tests/export/TestVolume.h"

#include <algorithm>
#include <cstdlib>

void FillVolume(TVolume& volume, int width, int height, const std::vector<std::vector<float>>& values, double pitchX,
                double pitchY, double pitchZ)
{
    volume.ReleaseSlices();
    volume.width = width;
    volume.height = height;
    volume.pitchX = pitchX;
    volume.pitchY = pitchY;
    volume.pitchZ = pitchZ;
    volume.slices = static_cast<float**>(std::calloc(values.size(), sizeof(float*)));
    for (size_t k = 0; k < values.size(); ++k) {
        volume.slices[k] = static_cast<float*>(std::calloc(values[k].size(), sizeof(float)));
        std::copy(values[k].begin(), values[k].end(), volume.slices[k]);
    }
    volume.depth = static_cast<int32_t>(values.size());
}
