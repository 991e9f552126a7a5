#include "sidecar/ExportSidecar.h"

SidecarVolume SidecarVolumeOf(const ExportPlan& plan, const SeriesAttributes& attributes,
                              const std::vector<SliceHeader>& slices)
{
    SidecarVolume volume;
    volume.slices = slices;
    volume.source = PatientAxesOf(attributes);
    if (plan.placement)
        volume.file = FileAxes{plan.placement->stepX, plan.placement->stepY, plan.placement->stepZ};
    volume.fileSlices = plan.counts.z;
    return volume;
}
