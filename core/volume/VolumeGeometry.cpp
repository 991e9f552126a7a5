/*
 * Gathers a volume's counts and pitches into one small value.
 */
#include "volume/VolumeGeometry.h"

#include "volume/TVolume.h"

VolumeGeometry GeometryOf(const TVolume& volume)
{
    return {{volume.width, volume.height, volume.depth}, {volume.pitchX, volume.pitchY, volume.pitchZ}};
}
