#pragma once

#include "export/AxisTriple.h"
#include "volume/ClipBox.h"
#include "report/ExportResult.h"
#include "volume/TVolume.h"

// The grid of an export, as pure arithmetic over the volume and the clipping box.
// The full-resolution grid has cubic voxels with an edge of the smallest pitch; the
// output grid spans exactly the clipping box's voxels at the chosen counts.

// A clipping control's position made an index on an axis of axisCount voxels: lowered to
// axisCount - 1 if larger, then raised to 0 if negative (so an empty axis gives 0).
int32_t LimitClipBound(int32_t position, int32_t axisCount);

// Every bound of positions limited to the volume's axes.
ClipBox LimitClipBox(const ClipBox& positions, const TVolume& volume);

// The smallest of the three pitches, compared in this order: m = the smaller of y and z
// (z when they are equal), then x if m is larger than x, else m.
double SmallestPitch(double pitchX, double pitchY, double pitchZ);

// Voxels of the box along each axis: maximum - minimum + 1 (meaningful for a box that
// CheckExportable accepts).
AxisCounts ClipExtents(const ClipBox& box);

// Refuses a box with a bound outside its axis or a minimum above its maximum.
ExportResult CheckClipBox(const ClipBox& box, const TVolume& volume);

// Refuses what an export cannot be made of: no volume (depth 0), a pitch that is not a
// positive finite number, a box outside the axes or with a minimum above its maximum.
ExportResult CheckExportable(const TVolume& volume, const ClipBox& box);

// Full-resolution counts: extent * pitch / smallest pitch per axis, in double, multiplied
// then divided, truncated toward zero. Refuses (see CheckExportable) and also refuses a
// count of 2^31 or more, which a 32-bit count cannot hold. counts is set on success only.
ExportResult FullResolutionCounts(const TVolume& volume, const ClipBox& box, AxisCounts& counts);

// extent / output count per axis: source voxels per output voxel; +inf for a count of 0.
AxisValues SamplingRates(const ClipBox& box, const AxisCounts& outputCounts);

// rate * the volume's pitch per axis, in millimetres.
AxisValues OutputPitches(const TVolume& volume, const AxisValues& rates);
