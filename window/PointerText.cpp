/*
 * Builds one voxel's line of text piece by piece from the volume and its series attributes, with
 * no bounds check, so the caller must pass indices inside the volume.
 */
#include "PointerText.h"

#include "report/StringPrintf.h"
#include "volume/PatientAxes.h"

#include <optional>

std::string PointerText(const TVolume& volume, int32_t x, int32_t y, int32_t z)
{
    const SeriesAttributes& attributes = volume.attributes;
    std::string text = StringPrintf("voxel (%d, %d, %d)   ", x, y, z);
    if (const std::optional<PatientVector> patient = SliceVoxelToPatient(volume, x, y, z))
        text += StringPrintf("LPS (%.2f, %.2f, %.2f) mm", patient->x, patient->y, patient->z);
    else
        text += StringPrintf("(%.2f, %.2f, %.2f) mm", x * volume.pitchX, y * volume.pitchY, z * volume.pitchZ);
    // Rows lie one after another: in a slice 512 wide, x 3 and y 2 give element 1027. Widening y
    // first keeps the product from overflowing 32 bits.
    const float stored = volume.slices[z][static_cast<int64_t>(y) * volume.width + x];
    text += StringPrintf("   stored %.7g", static_cast<double>(stored));
    // With slopes that differ from slice to slice the first slice's would tell a wrong value.
    if (attributes.hasRescale && attributes.rescaleUniform) {
        const double rescaled = stored * attributes.rescaleSlope + attributes.rescaleIntercept;
        text += StringPrintf("   rescaled %.7g%s", rescaled, attributes.modality == "CT" ? " HU" : "");
    }
    return text;
}
