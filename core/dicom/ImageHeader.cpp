#include "dicom/ImageHeader.h"

#include "dicom/AttributeValues.h"
#include "dicom/KeptOpen.h"
#include "dicom/LocateStoredWords.h"
#include "dicom/PositionedFileStream.h"
#include "dicom/ReadAcquisitionFields.h"
#include "dicom/ReadSlicePlacement.h"
#include "dicom/ScreenSliceFile.h"
#include "dicom/TDicomSlice.h"
#include "dicom/TextCharacterSet.h"
#include "report/ConsoleCapture.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <cmath>
#include <utility>

namespace {
std::string FirstValue(DcmItem& item, const DcmTagKey& key)
{
    OFString text;
    if (item.findAndGetOFString(key, text).bad())
        return std::string();
    return text.c_str();
}

// The first value of a decimal attribute when it is finite and above 0; else 0.
double PositiveDecimal(DcmItem& item, const DcmTagKey& key)
{
    double value = 0.0;
    return FirstDecimal(item, key, value) && value > 0.0 ? value : 0.0;
}

bool IsDirectory(DcmFileFormat& file)
{
    OFString sopClass;
    return file.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPClassUID, sopClass).good() &&
           sopClass == UID_MediaStorageDirectoryStorage;
}

// The diffusion b-value and gradient direction, at the top level or in the MR Diffusion
// Sequence (as enhanced and many classic files keep them), else Siemens' CSA header's (read
// with the acquisition before).
void ReadDiffusion(DcmItem& dataset, ImageHeader& header)
{
    DcmItem* item = &dataset;
    DcmItem* nested = nullptr;
    if (dataset.findAndGetSequenceItem(DCM_MRDiffusionSequence, nested, 0).good() && nested != nullptr)
        item = nested;
    double value = 0.0;
    if (FirstDecimal(*item, DCM_DiffusionBValue, value) || FirstDecimal(dataset, DCM_DiffusionBValue, value))
        header.diffusionBValue = value;
    else if (header.acquisition.csaBValue)
        header.diffusionBValue = *header.acquisition.csaBValue;
    DcmItem* direction = item;
    DcmItem* gradient = nullptr;
    if (item->findAndGetSequenceItem(DCM_DiffusionGradientDirectionSequence, gradient, 0).good() && gradient != nullptr)
        direction = gradient;
    Float64 cosines[3] = {0.0, 0.0, 0.0};
    bool read = true;
    for (unsigned long i = 0; i < 3 && read; ++i)
        read = direction->findAndGetFloat64(DCM_DiffusionGradientOrientation, cosines[i], i).good() &&
               std::isfinite(cosines[i]);
    if (read) {
        header.hasDiffusionDirection = true;
        for (int i = 0; i < 3; ++i)
            header.diffusionDirection[i] = cosines[i];
    } else if (const std::vector<double>& csa = header.acquisition.csaGradientDirection; !csa.empty()) {
        header.hasDiffusionDirection = true;
        for (int i = 0; i < 3; ++i)
            header.diffusionDirection[i] = csa[static_cast<size_t>(i)];
    }
}

void ReadIdentity(DcmDataset& dataset, ImageHeader& header)
{
    header.sopInstanceUid = AllValues(dataset, DCM_SOPInstanceUID);
    header.seriesUid = AllValues(dataset, DCM_SeriesInstanceUID);
    header.studyUid = AllValues(dataset, DCM_StudyInstanceUID);
    header.seriesNumber = AllValues(dataset, DCM_SeriesNumber);
    const TextCharacterSet text(dataset);
    header.description = text.Utf8(AllValues(dataset, DCM_SeriesDescription));
    header.modality = AllValues(dataset, DCM_Modality);
    header.patientName = text.Utf8(AllValues(dataset, DCM_PatientName), kPersonNameDelimiters);
    header.studyDate = AllValues(dataset, DCM_StudyDate);
    header.imageType = AllValues(dataset, DCM_ImageType);
    header.mosaic = header.imageType.find("MOSAIC") != std::string::npos;
    GetIntValue(&dataset, DCM_EchoNumbers, header.echoNumber);
    GetIntValue(&dataset, DCM_AcquisitionNumber, header.acquisitionNumber);
    GetIntValue(&dataset, DCM_TemporalPositionIdentifier, header.temporalPosition);
    ReadDiffusion(dataset, header);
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
    if (header.kind != ImageFileKind::Image || !header.HoldsImages())
        return;
    ImageLayout layout;
    const Status laid = ReadImageLayout(dataset, layout);
    if (!laid.ok()) {
        header.layoutProblem = laid.message();
        return;
    }
    header.imageColumns = layout.columns;
    header.imageRows = layout.rows;
    header.layout = std::move(layout);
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
    header.acquisition = ReadAcquisitionFields(*dataset);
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
    attributes.description = TextCharacterSet(item).Utf8(FirstValue(item, DCM_SeriesDescription));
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
    attributes.bitsAllocated = file.bitsAllocated;
    attributes.signedSamples = file.pixelRepresentation != 0;
    return attributes;
}

ImageHeader ReadImageHeader(const std::string& path, KeepFile keep)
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
    header.compressed = DcmXfer(file.dataset->getOriginalXfer()).isEncapsulated();
    header.spacingBetweenSlices = PositiveDecimal(*file.dataset, DCM_SpacingBetweenSlices);
    header.sliceThickness = PositiveDecimal(*file.dataset, DCM_SliceThickness);
    header.fingerprint.size = static_cast<int64_t>(file.source->size());
    header.fingerprint.modified = file.source->modified();
    // What the reads below print (an attribute that is not an integer) is not the opening's:
    // it stays in the capture. The acquisition first: the description takes Siemens'
    // diffusion weighting from it.
    header.acquisition = ReadAcquisitionFields(*file.dataset);
    ReadDescription(*file.fileFormat, header);
    if (header.kind == ImageFileKind::Image && keep == KeepFile::Open)
        header.opened = KeepOpen(file.source);
    return header;
}
