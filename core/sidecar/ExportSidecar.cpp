/*
 * Gathers what BidsSidecarText needs into a SidecarVolume. Both entry points go through SidecarAt
 * and differ only in where their inputs come from: the export plan or the volume's own grid.
 */
#include "sidecar/ExportSidecar.h"

#include "export/NiftiAffine.h"

namespace {
SidecarVolume SidecarAt(const std::optional<ExportPlacement>& placement, const SeriesAttributes& attributes,
                        int32_t fileSlices, const std::vector<SliceHeader>& slices)
{
    SidecarVolume volume;
    volume.slices = slices;
    volume.source = PatientAxesOf(attributes);
    // Without a placement file stays absent, and the sidecar then omits phase direction and slice
    // timing.
    if (placement)
        volume.file = FileAxes{placement->stepX, placement->stepY, placement->stepZ};
    volume.fileSlices = fileSlices;
    return volume;
}
}  // namespace

SidecarVolume SidecarVolumeOf(const ExportPlan& plan, const SeriesAttributes& attributes,
                              const std::vector<SliceHeader>& slices)
{
    return SidecarAt(plan.placement, attributes, plan.counts.z, slices);
}

SidecarVolume SourceGridSidecarVolume(const TVolume& volume, const std::vector<SliceHeader>& slices)
{
    return SidecarAt(SourceGridPlacement(volume), volume.attributes, volume.depth, slices);
}
