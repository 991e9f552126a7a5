/*
 * Turns a placement in LPS patient coordinates into a NIfTI matrix from voxel indices to RAS, and
 * does so for a volume's own grid. SourceGridAffine asks SourceGridPlacement first and falls back
 * on a plain diagonal; both take their pitches from SourceGridPitches, so the two cases agree on
 * voxel size.
 */
#include "export/NiftiAffine.h"

#include "export/ExportPitches.h"
#include "volume/ClipBox.h"
#include "volume/TVolume.h"
#include "volume/VolumeGeometry.h"

namespace {
// LPS to RAS: x and y change sign.
void SetColumn(NiftiMatrix& m, int column, const PatientVector& v)
{
    // A step of (0.5, 1, 2) becomes the column (-0.5, -1, 2).
    m[0][column] = -v.x;
    m[1][column] = -v.y;
    m[2][column] = v.z;
}
}  // namespace

NiftiMatrix NiftiAffine(const ExportPlacement& placement)
{
    NiftiMatrix m{};
    SetColumn(m, 0, placement.stepX);
    SetColumn(m, 1, placement.stepY);
    SetColumn(m, 2, placement.stepZ);
    SetColumn(m, 3, placement.origin);
    m[3][3] = 1.0;
    return m;
}

namespace {
AxisValues SourceGridPitches(const TVolume& volume)
{
    return ChooseExportPitches(GeometryOf(volume).pitches, std::nullopt).pitches;
}
}  // namespace

std::optional<ExportPlacement> SourceGridPlacement(const TVolume& volume)
{
    const AxisCounts counts = GeometryOf(volume).counts;
    return PlaceExport(volume.attributes, SourceGridPitches(volume), WholeClipBox(counts), counts, {1.0, 1.0, 1.0},
                       false);
}

NiftiMatrix SourceGridAffine(const TVolume& volume)
{
    const AxisValues pitches = SourceGridPitches(volume);
    const std::optional<ExportPlacement> placement = SourceGridPlacement(volume);
    if (placement)
        return NiftiAffine(*placement);
    // With no placement, voxel (0, 0, 0) sits at the origin and no axis changes sign.
    NiftiMatrix m{};
    m[0][0] = pitches.x;
    m[1][1] = pitches.y;
    m[2][2] = pitches.z;
    m[3][3] = 1.0;
    return m;
}
