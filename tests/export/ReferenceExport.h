#pragma once

#include "volume/AxisTriple.h"
#include "volume/ClipBox.h"
#include "volume/TVolume.h"

#include <vector>

// The export written out literally, one sample at a time, step by step as the window's
// handler goes: header fields copied from memory (the test host is little endian),
// copies of the two source slices into A and B for every output slice, four c values per
// sample, each sample appended on its own. Only NaN, where a plain conversion would be
// undefined, is written as 0. The tests compare ExportVolume's file with these bytes.
std::vector<unsigned char> ReferenceExportBytes(const TVolume& volume, const ClipBox& box, const AxisCounts& counts,
                                                bool flip);
