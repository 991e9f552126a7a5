#include "dicom/ImageHeader.h"

#include "dicom/LocateStoredWords.h"
#include "dicom/PositionedFileStream.h"
#include "dicom/ReadSlicePlacement.h"
#include "dicom/ScreenSliceFile.h"
#include "dicom/TDicomSlice.h"
#include "report/ConsoleCapture.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <cmath>
#include <utility>

namespace {
// Every value, joined by backslashes as written; empty when missing.
std::string AllValues(DcmItem& item, const DcmTagKey& key)
{
    OFString value;
    if (item.findAndGetOFStringArray(key, value, false).bad())
        return {};
    return value.c_str();
}

std::string FirstValue(DcmItem& item, const DcmTagKey& key)
{
    OFString text;
    if (item.findAndGetOFString(key, text).bad())
        return std::string();
    return text.c_str();
}

// The first value of a decimal attribute, when it can be read and is finite.
bool FirstDecimal(DcmItem& item, const DcmTagKey& key, double& value)
{
    Float64 read = 0.0;
    if (item.findAndGetFloat64(key, read, 0, false).bad() || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool IsDirectory(DcmFileFormat& file)
{
    OFString sopClass;
    return file.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPClassUID, sopClass).good() &&
           sopClass == UID_MediaStorageDirectoryStorage;
}

void ReadIdentity(DcmDataset& dataset, ImageHeader& header)
{
    header.sopInstanceUid = AllValues(dataset, DCM_SOPInstanceUID);
    header.seriesUid = AllValues(dataset, DCM_SeriesInstanceUID);
    header.studyUid = AllValues(dataset, DCM_StudyInstanceUID);
    header.seriesNumber = AllValues(dataset, DCM_SeriesNumber);
    header.description = AllValues(dataset, DCM_SeriesDescription);
    header.modality = AllValues(dataset, DCM_Modality);
    header.patientName = AllValues(dataset, DCM_PatientName);
    header.studyDate = AllValues(dataset, DCM_StudyDate);
    header.mosaic = AllValues(dataset, DCM_ImageType).find("MOSAIC") != std::string::npos;
    GetIntValue(&dataset, DCM_EchoNumbers, header.echoNumber);
    GetIntValue(&dataset, DCM_AcquisitionNumber, header.acquisitionNumber);
}

// What tells the file's series and place, and what kind of file it is, sized by imageColumns
// and imageRows (the file's own until its images are laid out).
void ReadDescription(DcmFileFormat& file, ImageHeader& header)
{
    DcmDataset& dataset = *file.getDataset();
    header.placement = ReadSlicePlacement(dataset);
    ReadIdentity(dataset, header);
    if (IsDirectory(file))
        header.kind = ImageFileKind::Directory;
    else if (header.imageColumns > 0 && header.imageRows > 0)
        header.kind = ImageFileKind::Image;
    ImageLayout layout;
    if (header.kind == ImageFileKind::Image && header.HoldsImages() && ReadImageLayout(dataset, layout).ok()) {
        header.imageColumns = layout.columns;
        header.imageRows = layout.rows;
        header.images = std::move(layout.images);
    }
}

// A file the loader cannot open may still have a whole header before its pixel data (one cut
// short inside them): it stays an image of its series, for the load to say it cannot be read.
void ReadHeaderBeforePixels(const std::shared_ptr<const PositionedFile>& source, ImageHeader& header)
{
    if (source == nullptr || ScreenSliceFile(source) != SliceFileVerdict::Readable)
        return;
    DcmFileFormat file;
    if (LoadFilePositioned(file, source, DCM_PixelData).bad())
        return;
    DcmDataset* dataset = file.getDataset();
    GetIntValue(dataset, DCM_Columns, header.imageColumns);
    GetIntValue(dataset, DCM_Rows, header.imageRows);
    GetIntValue(dataset, DCM_NumberOfFrames, header.numberOfFrames);
    ReadDescription(file, header);
}
}  // namespace

SeriesAttributes ReadSeriesAttributes(const TDicomSlice& file)
{
    SeriesAttributes attributes;
    if (file.dataset == nullptr)
        return attributes;
    DcmItem& item = *file.dataset;
    attributes.modality = FirstValue(item, DCM_Modality);
    attributes.description = FirstValue(item, DCM_SeriesDescription);
    double slope = 1.0;
    double intercept = 0.0;
    if (FirstDecimal(item, DCM_RescaleSlope, slope) && FirstDecimal(item, DCM_RescaleIntercept, intercept)) {
        attributes.hasRescale = true;
        attributes.rescaleSlope = slope;
        attributes.rescaleIntercept = intercept;
    } else {
        // "nan", "inf": a rescale is written, and cannot be taken for the identity.
        attributes.rescaleUnreadable =
            (!FirstValue(item, DCM_RescaleSlope).empty() && !FirstDecimal(item, DCM_RescaleSlope, slope)) ||
            (!FirstValue(item, DCM_RescaleIntercept).empty() && !FirstDecimal(item, DCM_RescaleIntercept, intercept));
    }
    double center = 0.0;
    double width = 0.0;
    if (FirstDecimal(item, DCM_WindowCenter, center) && FirstDecimal(item, DCM_WindowWidth, width)) {
        attributes.hasWindow = true;
        attributes.windowCenter = center;
        attributes.windowWidth = width;
    }
    attributes.first = ReadSlicePlacement(item);
    return attributes;
}

ImageHeader ReadImageHeader(const std::string& path)
{
    ImageHeader header;
    ConsoleCapture capture;
    const TDicomSlice file(path);
    header.openingText = capture.Take();
    header.columns = file.columns;
    header.rows = file.rows;
    header.numberOfFrames = file.numberOfFrames;
    header.imageColumns = file.columns;
    header.imageRows = file.rows;
    if (file.source != nullptr && file.source->status().good())
        header.file = file.source->identity();
    for (int i = 0; i < 2; ++i)
        header.pixelSpacing[i] = file.pixelSpacing[i];
    for (int i = 0; i < 3; ++i)
        header.imagePosition[i] = file.imagePosition[i];
    if (file.dataset == nullptr) {
        ReadHeaderBeforePixels(file.source, header);
        return header;
    }

    header.attributes = ReadSeriesAttributes(file);
    header.attributesText = capture.Take();
    header.words = LocateStoredWords(file);
    header.fingerprint.size = static_cast<int64_t>(file.source->size());
    header.fingerprint.modified = file.source->modified();
    // What the reads below print (an attribute that is not an integer) is not the opening's:
    // it stays in the capture.
    ReadDescription(*file.fileFormat, header);
    return header;
}
