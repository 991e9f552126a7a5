#include "dicom/ReadSlicePlacement.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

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
    return placement;
}
