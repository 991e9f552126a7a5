#include "series/SliceHeader.h"

#include "dicom/TDicomSlice.h"
#include "report/ConsoleCapture.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

namespace {
// Reads count values of a decimal-string attribute; false when any is missing.
bool ReadAll(DcmDataset& dataset, const DcmTagKey& key, double* values, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i) {
        Float64 value = 0.0;
        if (dataset.findAndGetFloat64(key, value, i, false).bad())
            return false;
        values[i] = value;
    }
    return true;
}
}  // namespace

SliceHeader ReadSliceHeader(const std::string& path)
{
    SliceHeader header;
    ConsoleCapture capture;
    const TDicomSlice slice(path);
    header.openingText = capture.Take();
    header.columns = slice.columns;
    header.rows = slice.rows;
    header.numberOfFrames = slice.numberOfFrames;
    for (int i = 0; i < 2; ++i)
        header.pixelSpacing[i] = slice.pixelSpacing[i];
    for (int i = 0; i < 3; ++i)
        header.imagePosition[i] = slice.imagePosition[i];
    if (slice.dataset != nullptr) {
        SlicePlacement& placement = header.placement;
        placement.hasPosition = ReadAll(*slice.dataset, DCM_ImagePositionPatient, placement.position, 3);
        placement.hasOrientation = ReadAll(*slice.dataset, DCM_ImageOrientationPatient, placement.orientation, 6);
        OFString text;
        if (slice.dataset->findAndGetOFString(DCM_SeriesInstanceUID, text).good())
            header.seriesUid = text.c_str();
        if (slice.dataset->findAndGetOFStringArray(DCM_ImageType, text).good())
            header.mosaic = std::string(text.c_str()).find("MOSAIC") != std::string::npos;
        Sint32 number = 0;
        if (slice.dataset->findAndGetSint32(DCM_EchoNumbers, number).good())
            header.echoNumber = number;
        if (slice.dataset->findAndGetSint32(DCM_AcquisitionNumber, number).good())
            header.acquisitionNumber = number;
    }
    // What the reads after opening printed is not the opening's: it stays in the capture.
    return header;
}
