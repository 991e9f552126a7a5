/*
 * Opens one slice file through TDicomSlice and copies out what sizing, ordering and telling series
 * apart need, so that the slice object can go when the function returns. One ConsoleCapture spans
 * the call, and the order of its Take calls decides which text counts as the opening's and which
 * as the attributes'. A slice without a dataset keeps the defaults for everything past the
 * geometry.
 */
#include "series/SliceHeader.h"

#include "dicom/FileAttributes.h"
#include "dicom/LocateStoredWords.h"
#include "dicom/PositionedFileStream.h"
#include "dicom/ReadSlicePlacement.h"
#include "dicom/TDicomSlice.h"
#include "report/ConsoleCapture.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

SliceHeader ReadSliceHeader(const std::string& path, HeaderUse use)
{
    SliceHeader header;
    // Made before the slice, so that what the slice's constructor prints is captured too.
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
    if (slice.dataset != nullptr && use == HeaderUse::Scan) {
        header.attributes = ReadFileAttributes(*slice.dataset);
        header.attributesText = capture.Take();
        header.words = LocateStoredWords(slice);
        header.fingerprint.size = static_cast<int64_t>(slice.source->size());
        header.fingerprint.modified = slice.source->modified();
    }
    if (slice.dataset != nullptr) {
        header.placement = ReadSlicePlacement(*slice.dataset);
        OFString text;
        if (slice.dataset->findAndGetOFString(DCM_SeriesInstanceUID, text).good())
            header.seriesUid = text.c_str();
        // The array call joins all values with backslashes, so the word is found wherever it
        // stands; findAndGetOFString would give the first value alone.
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
