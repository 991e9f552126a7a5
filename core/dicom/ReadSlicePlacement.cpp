#include "dicom/ReadSlicePlacement.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <algorithm>
#include <cmath>

bool ReadDecimals(DcmItem& item, const DcmTagKey& key, double* values, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i) {
        Float64 value = 0.0;
        if (item.findAndGetFloat64(key, value, i, false).bad())
            return false;
        values[i] = value;
    }
    return true;
}

SlicePlacement ReadSlicePlacement(DcmItem& item)
{
    SlicePlacement placement;
    placement.hasPosition = ReadDecimals(item, DCM_ImagePositionPatient, placement.position, 3);
    placement.hasOrientation = ReadDecimals(item, DCM_ImageOrientationPatient, placement.orientation, 6);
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
