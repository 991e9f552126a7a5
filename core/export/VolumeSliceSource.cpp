/*
 * Serves slices straight from a volume in memory: Acquire returns the volume's own values, without
 * a copy.
 */
#include "export/VolumeSliceSource.h"

#include "volume/TVolume.h"

VolumeGeometry VolumeSliceSource::geometry() const
{
    return GeometryOf(volume_);
}

SeriesAttributes VolumeSliceSource::attributes() const
{
    return volume_.attributes;
}

const float* VolumeSliceSource::Acquire(int32_t k)
{
    return volume_.slices[k];
}
