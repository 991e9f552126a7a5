#pragma once

#include "report/Status.h"
#include "volume/AxisTriple.h"
#include "volume/ClipBox.h"
#include "volume/VolumeGeometry.h"

// The grid of an export, as pure arithmetic over the volume's counts and pitches and the
// clipping box; no slice is read, so none need exist. The full-resolution grid has cubic
// voxels with an edge of the smallest pitch; the output grid spans exactly the clipping
// box's voxels at the chosen counts.

// The smallest of the three pitches, compared in this order: m = the smaller of y and z
// (z when they are equal), then x if m is larger than x, else m.
double SmallestPitch(double pitchX, double pitchY, double pitchZ);

// Refuses what an export cannot be made of: no volume (a z count of 0), a pitch that is not a
// positive finite number, a box outside the axes or with a minimum above its maximum.
Status CheckExportable(const VolumeGeometry& volume, const ClipBox& box);

// Full-resolution counts: extent * pitch / smallest pitch per axis, in double, multiplied
// then divided, truncated toward zero. Refuses (see CheckExportable) and also refuses a
// count of 2^31 or more, which a 32-bit count cannot hold. counts is set on success only.
Status FullResolutionCounts(const VolumeGeometry& volume, const ClipBox& box, AxisCounts& counts);

// extent / output count per axis: source voxels per output voxel; +inf for a count of 0.
AxisValues SamplingRates(const ClipBox& box, const AxisCounts& outputCounts);

// rate * the volume's pitch per axis, in millimetres.
AxisValues OutputPitches(const AxisValues& pitches, const AxisValues& rates);
