#pragma once

#include "volume/AxisTriple.h"

#include <string>

// The arithmetic of the "Export Data Size" dialog: one slider chooses the output count
// along x, and y and z follow in the same proportion. The dialog reads its slider, calls
// these, and writes its controls; nothing here keeps state.

struct SliderRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
};

// [fullResX / 5, fullResX], integer division: the smallest choice is a fifth.
SliderRange ExportSliderRange(int32_t fullResX);

// Output counts at slider position p: x = p; y and z = the full-resolution count times
// p / fullResX (in double), truncated toward zero. A fullResX of 0 makes that ratio
// undefined; y and z are then 0.
AxisCounts OutputCountsAt(const AxisCounts& fullResolution, int32_t position);

// Mebibytes of the voxel block (header not counted), computed as
// x * 2.0 * y * z * (1 / 1024) * (1 / 1024) in double, in that order.
double ExportDataMebibytes(const AxisCounts& outputCounts);

// The dialog's text: "Resolution(x, y z), file Size <mebibytes, one decimal> Mbyte".
std::string ResolutionText(const AxisCounts& outputCounts);

// The console line the dialog prints as it opens: the full-resolution counts, "x y z\n".
void PrintFullResolutionLine(const AxisCounts& fullResolution);
