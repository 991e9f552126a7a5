#include "dicom/ReadSlicePlacement.h"

#include "dicom/HeaderValues.h"

#include <dcmtk/dcmdata/dcdeftag.h>

#include <algorithm>
#include <cmath>

namespace {
// Reads count values of a decimal attribute into into; false when any is missing.
bool ReadDecimals(HeaderValues& values, const DcmTagKey& key, double* into, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i) {
        const std::optional<double> value = values.Decimal(key, i);
        if (!value)
            return false;
        into[i] = *value;
    }
    return true;
}
}  // namespace

SlicePlacement ReadSlicePlacement(HeaderValues& values)
{
    SlicePlacement placement;
    placement.hasPosition = ReadDecimals(values, DCM_ImagePositionPatient, placement.position, 3);
    placement.hasOrientation = ReadDecimals(values, DCM_ImageOrientationPatient, placement.orientation, 6);
    // An orientation of NaN is none: compared, it would tell every file from every other.
    for (int i = 0; placement.hasOrientation && i < 6; ++i) {
        if (!std::isfinite(placement.orientation[i])) {
            placement.hasOrientation = false;
            placement.orientationUnreadable = true;
            std::fill(placement.orientation, placement.orientation + 6, 0.0);
        }
    }
    return placement;
}
