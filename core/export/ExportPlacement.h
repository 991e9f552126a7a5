#pragma once

#include "volume/AxisTriple.h"
#include "volume/ClipBox.h"
#include "volume/PatientAxes.h"

#include <optional>

struct SeriesAttributes;

// Where the voxels of an export lie in the patient (LPS millimetres, as VoxelToPatient):
// the centre of output voxel (0, 0, 0), and the steps from one output voxel to the next along
// x, y and z: rate * pitch * the series' row, column and slice direction. Output voxel i along
// an axis has its centre at source index minimum + (i + 0.5) * rate - 0.5 (the resampling's
// grid); under flip output slice k is the box's slice nz - 1 - k, so the origin lies at the
// box's far end and the z step is reversed.
struct ExportPlacement {
    PatientVector origin;
    PatientVector stepX;
    PatientVector stepY;
    PatientVector stepZ;
};

// The placement of an export of box onto outputCounts voxels at rates (SamplingRates) from a
// series with attributes and the export's pitches; absent when the series' first slice lacks
// a position or an orientation (PatientAxesOf), or when its row, column and slice directions
// span no volume (an orientation of zeros, a row equal to its column): no singular placement.
std::optional<ExportPlacement> PlaceExport(const SeriesAttributes& attributes, const AxisValues& pitches,
                                           const ClipBox& box, const AxisCounts& outputCounts, const AxisValues& rates,
                                           bool flipStackOrder);
