/*
 * Turns a slider position into output counts, a size in mebibytes and the text that shows both.
 * The counts from OutputCountsAt feed the size and text functions, and no state is kept between
 * calls.
 */
#include "export/ExportDataSize.h"

#include "report/DiagPrintf.h"

#include <cstdio>

namespace {
// Truncation toward zero that stays defined for every double: NaN gives 0, values beyond
// the int32 range give its nearest end.
int32_t TruncateToInt32(double value)
{
    if (value != value)
        return 0;
    // Both ends are tested before the cast, because converting a double outside the int32 range is
    // undefined.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(value);
}
}  // namespace

SliderRange ExportSliderRange(int32_t fullResX)
{
    return {fullResX / 5, fullResX};
}

AxisCounts OutputCountsAt(const AxisCounts& fullResolution, int32_t position)
{
    const double ratio = static_cast<double>(position) / fullResolution.x;
    // With full counts (400, 300, 201) and position 100 the ratio is 0.25, giving (100, 75, 50):
    // 50.25 loses its fraction.
    return {position, TruncateToInt32(fullResolution.y * ratio), TruncateToInt32(fullResolution.z * ratio)};
}

double ExportDataMebibytes(const AxisCounts& outputCounts)
{
    // The 2.0 (two bytes a voxel) comes second so that the whole product is in double and cannot
    // overflow int32; 512 x 512 x 512 gives 256.0.
    return outputCounts.x * 2.0 * outputCounts.y * outputCounts.z * (1.0 / 1024) * (1.0 / 1024);
}

std::string ResolutionText(const AxisCounts& outputCounts)
{
    char text[160];
    std::snprintf(text, sizeof text, "Resolution(%d, %d %d), file Size %.1f Mbyte", outputCounts.x, outputCounts.y,
                  outputCounts.z, ExportDataMebibytes(outputCounts));
    return text;
}

void PrintFullResolutionLine(const AxisCounts& fullResolution)
{
    DiagPrintf("%d %d %d\n", fullResolution.x, fullResolution.y, fullResolution.z);
}
