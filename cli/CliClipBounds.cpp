/*
 * Turns the text of a clipping box, or the absence of one, into inclusive voxel bounds for a given
 * volume. Parsing goes axis by axis and stops at the first problem, which may leave earlier axes
 * filled in, so callers must test error before using bounds.
 */
#include "cli/CliClipBounds.h"

#include "cli/CliOptions.h"

ClipBoundsOrError WholeClipBounds(const TVolume& volume)
{
    ClipBoundsOrError result;
    result.bounds = {0, volume.width - 1, 0, volume.height - 1, 0, volume.depth - 1};
    return result;
}

ClipBoundsOrError ParseClipBounds(const std::string& text, const TVolume& volume)
{
    ClipBoundsOrError result;
    const int counts[3] = {volume.width, volume.height, volume.depth};
    const char axes[3] = {'X', 'Y', 'Z'};
    int* bounds[3][2] = {{&result.bounds.xMin, &result.bounds.xMax},
                         {&result.bounds.yMin, &result.bounds.yMax},
                         {&result.bounds.zMin, &result.bounds.zMax}};
    size_t start = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // The z part takes all the remaining text, so a further comma ends up inside its pair.
        const size_t comma = axis < 2 ? text.find(',', start) : text.size();
        if (comma == std::string::npos) {
            result.error = "--clip takes X0:X1,Y0:Y1,Z0:Z1, not " + text;
            return result;
        }
        const auto pair = ParseIntPair(text.substr(start, comma - start));
        if (!pair) {
            result.error = "--clip takes X0:X1,Y0:Y1,Z0:Z1, not " + text;
            return result;
        }
        // Bounds are inclusive: with a width of 512, last is 511, so 0:511 passes and 0:512 is
        // refused.
        const int last = counts[axis] - 1;
        if (pair->first < 0 || pair->second > last || pair->first > pair->second) {
            result.error = std::string("--clip ") + axes[axis] + " bounds must satisfy 0 <= min <= max <= " +
                           std::to_string(last);
            return result;
        }
        *bounds[axis][0] = pair->first;
        *bounds[axis][1] = pair->second;
        start = comma + 1;
    }
    return result;
}
