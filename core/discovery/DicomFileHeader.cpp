/*
 * Sorts a file into image, directory or neither, and fills a DicomFileHeader for an image. A first
 * look and a parse must both succeed before attributes are read. Frame count and Image Type come
 * before the layout, since HoldsImages uses them to decide whether it is read.
 */
#include "discovery/DicomFileHeader.h"

#include "dicom/ImageLayout.h"
#include "dicom/PositionedFileStream.h"
#include "dicom/ReadSlicePlacement.h"
#include "dicom/ScreenSliceFile.h"
#include "dicom/TDicomSlice.h"
#include "report/ConsoleCapture.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <memory>
#include <utility>

namespace {
std::string Text(DcmDataset& dataset, const DcmTagKey& key)
{
    OFString value;
    // All values come back joined by backslashes, so NamesMosaic can search the whole Image Type;
    // false keeps the search out of nested sequences.
    if (dataset.findAndGetOFStringArray(key, value, false).bad())
        return {};
    return value.c_str();
}

bool NamesMosaic(const std::string& imageType)
{
    return imageType.find("MOSAIC") != std::string::npos;
}
}  // namespace

DicomFileKind ReadDicomFileHeader(const std::string& path, DicomFileHeader& header)
{
    // A header used for a second file must not keep the first one's values.
    header = DicomFileHeader();
    ConsoleCapture dropped;
    // One descriptor for the look and the parse, which reads no further than the pixel data.
    const auto source = std::make_shared<const PositionedFile>(path);
    if (ScreenSliceFile(source) != SliceFileVerdict::Readable)
        return DicomFileKind::NotAnImage;
    DcmFileFormat file;
    if (LoadFilePositioned(file, source, DCM_PixelData).bad())
        return DicomFileKind::NotAnImage;
    OFString sopClass;
    // Asked before the size check, which would turn a directory without Rows and Columns into
    // NotAnImage.
    if (file.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPClassUID, sopClass).good() &&
        sopClass == UID_MediaStorageDirectoryStorage)
        return DicomFileKind::Directory;

    DcmDataset& dataset = *file.getDataset();
    GetIntValue(&dataset, DCM_Columns, header.columns);
    GetIntValue(&dataset, DCM_Rows, header.rows);
    if (header.columns <= 0 || header.rows <= 0)
        return DicomFileKind::NotAnImage;
    GetIntValue(&dataset, DCM_NumberOfFrames, header.numberOfFrames);
    GetIntValue(&dataset, DCM_AcquisitionNumber, header.acquisitionNumber);
    GetIntValue(&dataset, DCM_EchoNumbers, header.echoNumber);
    header.seriesUid = Text(dataset, DCM_SeriesInstanceUID);
    header.studyUid = Text(dataset, DCM_StudyInstanceUID);
    header.seriesNumber = Text(dataset, DCM_SeriesNumber);
    header.description = Text(dataset, DCM_SeriesDescription);
    header.modality = Text(dataset, DCM_Modality);
    header.patientName = Text(dataset, DCM_PatientName);
    header.studyDate = Text(dataset, DCM_StudyDate);
    header.mosaic = NamesMosaic(Text(dataset, DCM_ImageType));
    ReadDecimals(dataset, DCM_PixelSpacing, header.pixelSpacing, 2);
    header.placement = ReadSlicePlacement(dataset);
    ImageLayout layout;
    // Columns and rows become those of one image: a 384 by 384 mosaic laid out in 64 by 64 tiles
    // ends with 64 and 64. If the layout fails, the file's own size stays, images is empty and the
    // result is still Image.
    if (header.HoldsImages() && ReadImageLayout(dataset, layout).ok()) {
        header.columns = layout.columns;
        header.rows = layout.rows;
        header.images = std::move(layout.images);
    }
    return DicomFileKind::Image;
}
