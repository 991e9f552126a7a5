#include "export/VolumeSliceSource.h"

#include "volume/TVolume.h"

VolumeGeometry VolumeSliceSource::geometry() const
{
    return GeometryOf(volume_);
}

const float* VolumeSliceSource::slice(int32_t k) const
{
    return volume_.slices[k];
}
