#pragma once

#include "export/ExportPlan.h"
#include "report/Status.h"
#include "series/SliceHeaders.h"
#include "sidecar/BidsSidecar.h"
#include "volume/SeriesAttributes.h"
#include "volume/TVolume.h"

#include <vector>

// The sidecar of an export that plan describes (a NIfTI file) of a series of attributes whose
// slices' headers are slices (one volume, in the load's order): its file's axes are the plan's
// placement steps, so that what it says of axes follows the grid the file is written on.
SidecarVolume SidecarVolumeOf(const ExportPlan& plan, const SeriesAttributes& attributes,
                              const std::vector<SliceHeader>& slices);

// The sidecar of a NIfTI file of volume on its own voxels (SourceGridPlacement: every voxel as
// loaded, no clip, no flip), whose slices' headers are slices: what such an export writes.
SidecarVolume SourceGridSidecarVolume(const TVolume& volume, const std::vector<SliceHeader>& slices);
