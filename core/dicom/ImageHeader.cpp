/*
 * Builds the ImageHeader record of one file. ReadImageHeader tries the plain reader first and
 * falls back on ReadToolkitImageHeader, which opens the file as a TDicomSlice, or reads just the
 * part before the pixels when that gives no dataset. The steps depend on each other: the image
 * size and the acquisition fields must be in the header before ReadHeaderDescription, which
 * decides the kind from the size and takes missing diffusion values from the acquisition. The
 * layout of a file with several images comes after that.
 */
#include "dicom/ImageHeader.h"

#include "dicom/HeaderValues.h"
#include "dicom/KeptOpen.h"
#include "dicom/LocateStoredWords.h"
#include "dicom/PlainHeader.h"
#include "dicom/PositionedFileStream.h"
#include "dicom/ReadAcquisitionFields.h"
#include "dicom/ReadHeaderRecord.h"
#include "dicom/ReadSlicePlacement.h"
#include "dicom/ScreenSliceFile.h"
#include "dicom/TDicomSlice.h"
#include "dicom/TextCharacterSet.h"
#include "dicom/ToolkitValues.h"
#include "report/ConsoleCapture.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <cmath>
#include <utility>

namespace {
// The first value of a decimal attribute when it is finite and above 0; else 0.
double PositiveDecimal(HeaderValues& values, const DcmTagKey& key)
{
    double value = 0.0;
    return FirstDecimal(values, key, value) && value > 0.0 ? value : 0.0;
}

// Asks the file meta information, not the dataset, as that is where the Media Storage SOP Class is
// kept. A file without the element is not a directory.
bool IsDirectory(DcmFileFormat& file)
{
    OFString sopClass;
    return file.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPClassUID, sopClass).good() &&
           sopClass == UID_MediaStorageDirectoryStorage;
}

// The diffusion b-value and gradient direction, at the top level or in the MR Diffusion
// Sequence (as enhanced and many classic files keep them), else Siemens' CSA header's (read
// with the acquisition before).
void ReadDiffusion(HeaderValues& dataset, ImageHeader& header)
{
    HeaderValues* nested = dataset.FirstItem(DCM_MRDiffusionSequence);
    HeaderValues& item = nested != nullptr ? *nested : dataset;
    double value = 0.0;
    // The nested item is asked first, then the top level, and the CSA value last. With no nested
    // item both calls ask the dataset, and the second changes nothing.
    if (FirstDecimal(item, DCM_DiffusionBValue, value) || FirstDecimal(dataset, DCM_DiffusionBValue, value))
        header.diffusionBValue = value;
    else if (header.acquisition.csaBValue)
        header.diffusionBValue = *header.acquisition.csaBValue;
    HeaderValues* gradient = item.FirstItem(DCM_DiffusionGradientDirectionSequence);
    // The orientation may sit in its own sequence or directly in the item, so without the sequence
    // the item itself is asked.
    HeaderValues& direction = gradient != nullptr ? *gradient : item;
    double cosines[3] = {0.0, 0.0, 0.0};
    bool read = true;
    for (unsigned long i = 0; i < 3 && read; ++i) {
        const std::optional<double> cosine = direction.Decimal(DCM_DiffusionGradientOrientation, i);
        // One missing or non-finite cosine ends the loop and drops all three, so a direction is
        // never mixed from two sources.
        read = cosine && std::isfinite(*cosine);
        if (read)
            cosines[i] = *cosine;
    }
    if (read) {
        header.hasDiffusionDirection = true;
        for (int i = 0; i < 3; ++i)
            header.diffusionDirection[i] = cosines[i];
    } else if (const std::vector<double>& csa = header.acquisition.csaGradientDirection; !csa.empty()) {
        header.hasDiffusionDirection = true;
        // Relies on a non-empty csaGradientDirection holding at least three numbers.
        for (int i = 0; i < 3; ++i)
            header.diffusionDirection[i] = csa[static_cast<size_t>(i)];
    }
}

// Expects header.acquisition to be filled already, because ReadDiffusion at the end falls back on
// its CSA values.
void ReadIdentity(HeaderValues& values, ImageHeader& header)
{
    header.sopInstanceUid = values.AllValues(DCM_SOPInstanceUID);
    header.seriesUid = values.AllValues(DCM_SeriesInstanceUID);
    header.studyUid = values.AllValues(DCM_StudyInstanceUID);
    header.seriesNumber = values.AllValues(DCM_SeriesNumber);
    // Only the description and the patient's name are converted with this; the other texts are
    // stored as they are read.
    const TextCharacterSet text(values.AllValues(DCM_SpecificCharacterSet));
    header.description = text.Utf8(values.AllValues(DCM_SeriesDescription));
    header.modality = values.AllValues(DCM_Modality);
    header.patientName = text.Utf8(values.AllValues(DCM_PatientName), kPersonNameDelimiters);
    header.studyDate = values.AllValues(DCM_StudyDate);
    header.imageType = values.AllValues(DCM_ImageType);
    header.mosaic = header.imageType.find("MOSAIC") != std::string::npos;
    values.Integer(DCM_EchoNumbers, header.echoNumber);
    values.Integer(DCM_AcquisitionNumber, header.acquisitionNumber);
    values.Integer(DCM_TemporalPositionIdentifier, header.temporalPosition);
    ReadDiffusion(values, header);
}

// The toolkit's parse of a file, asked as any header is, with its images laid out where it
// holds several (imageColumns and imageRows then a tile's or a frame's).
void ReadDescription(DcmFileFormat& file, ImageHeader& header)
{
    DcmDataset& dataset = *file.getDataset();
    ToolkitValues values(dataset);
    // Must come before the test below: it sets kind, and through ReadIdentity the mosaic flag that
    // HoldsImages looks at.
    ReadHeaderDescription(values, IsDirectory(file), header);
    if (header.kind != ImageFileKind::Image || !header.HoldsImages())
        return;
    ImageLayout layout;
    const Status laid = ReadImageLayout(dataset, layout);
    if (!laid.ok()) {
        // A layout that cannot be made does not undo the header: kind stays Image, and
        // imageColumns and imageRows keep the size of the whole file.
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
    ToolkitValues values(*file.getDataset());
    // The size must be in place before ReadDescription, or the file would stay NotAnImage. Only
    // imageColumns and imageRows are filled; columns and rows keep what the failed opening gave.
    values.Integer(DCM_Columns, header.imageColumns);
    values.Integer(DCM_Rows, header.imageRows);
    values.Integer(DCM_NumberOfFrames, header.numberOfFrames);
    header.acquisition = ReadAcquisitionFields(values);
    ReadDescription(file, header);
}
}  // namespace

void TakeSliceAttributes(const SliceAttributes& slice, ImageHeader& header)
{
    header.columns = slice.columns;
    header.rows = slice.rows;
    header.numberOfFrames = slice.numberOfFrames;
    // Starts as the size of the whole file, which decides the kind. ReadDescription later replaces
    // it with a tile's or frame's size: a 448 x 448 mosaic of 7 x 7 tiles ends at 64 x 64.
    header.imageColumns = slice.columns;
    header.imageRows = slice.rows;
    for (int i = 0; i < 2; ++i)
        header.pixelSpacing[i] = slice.pixelSpacing[i];
    for (int i = 0; i < 3; ++i)
        header.imagePosition[i] = slice.imagePosition[i];
}

void ReadBeyondAttributes(HeaderValues& values, ImageHeader& header)
{
    header.spacingBetweenSlices = PositiveDecimal(values, DCM_SpacingBetweenSlices);
    header.sliceThickness = PositiveDecimal(values, DCM_SliceThickness);
    header.acquisition = ReadAcquisitionFields(values);
}

// Needs imageColumns, imageRows and acquisition set beforehand. When neither case below applies,
// kind is left as it was, which is NotAnImage in a new header.
void ReadHeaderDescription(HeaderValues& values, bool directory, ImageHeader& header)
{
    header.placement = ReadSlicePlacement(values);
    ReadIdentity(values, header);
    // Tested first, so a directory stays one whatever size was read.
    if (directory)
        header.kind = ImageFileKind::Directory;
    else if (header.imageColumns > 0 && header.imageRows > 0)
        header.kind = ImageFileKind::Image;
}

SeriesAttributes ReadSeriesAttributes(HeaderValues& values, int32_t bitsAllocated, bool signedSamples)
{
    SeriesAttributes attributes;
    attributes.modality = FirstValue(values, DCM_Modality);
    attributes.description =
        TextCharacterSet(values.AllValues(DCM_SpecificCharacterSet)).Utf8(FirstValue(values, DCM_SeriesDescription));
    double slope = 1.0;
    double intercept = 0.0;
    // Both must be read before either is stored, so the starting 1 and 0 are never recorded as a
    // rescale of the file.
    if (FirstDecimal(values, DCM_RescaleSlope, slope) && FirstDecimal(values, DCM_RescaleIntercept, intercept)) {
        attributes.hasRescale = true;
        attributes.rescaleSlope = slope;
        attributes.rescaleIntercept = intercept;
    } else {
        // "nan", "inf": a rescale is written, and cannot be taken for the identity.
        attributes.rescaleUnreadable =
            (!FirstValue(values, DCM_RescaleSlope).empty() && !FirstDecimal(values, DCM_RescaleSlope, slope)) ||
            (!FirstValue(values, DCM_RescaleIntercept).empty() &&
             !FirstDecimal(values, DCM_RescaleIntercept, intercept));
    }
    double center = 0.0;
    double width = 0.0;
    if (FirstDecimal(values, DCM_WindowCenter, center) && FirstDecimal(values, DCM_WindowWidth, width)) {
        attributes.hasWindow = true;
        attributes.windowCenter = center;
        attributes.windowWidth = width;
    }
    attributes.first = ReadSlicePlacement(values);
    attributes.bitsAllocated = bitsAllocated;
    attributes.signedSamples = signedSamples;
    return attributes;
}

SeriesAttributes ReadSeriesAttributes(const TDicomSlice& file)
{
    if (file.dataset == nullptr)
        return SeriesAttributes();
    ToolkitValues values(*file.dataset);
    return ReadSeriesAttributes(values, file.bitsAllocated, file.pixelRepresentation != 0);
}

ImageHeader ReadImageHeader(const std::string& path, KeepFile keep)
{
    const auto source = std::make_shared<const PositionedFile>(path);
    // Both readers work on the same source. An empty answer means the plain reader leaves this
    // file to the toolkit.
    if (std::optional<ImageHeader> plain = ReadPlainImageHeader(source, keep))
        return std::move(*plain);
    return ReadToolkitImageHeader(source, keep);
}

ImageHeader ReadToolkitImageHeader(const std::shared_ptr<const PositionedFile>& source, KeepFile keep)
{
    ImageHeader header;
    // Must exist before the slice is opened on the next line, so that the text printed by the
    // opening is caught.
    ConsoleCapture capture;
    const TDicomSlice file(source);
    header.openingText = capture.Take();
    // Done before the test for a dataset, so a file that fails to open still gets the slice's
    // values.
    TakeSliceAttributes(file, header);
    // Depends on the file being opened, not on its being DICOM, so a file that fails to parse can
    // still be identified.
    if (file.source->status().good())
        header.file = file.source->identity();
    if (file.dataset == nullptr) {
        ReadHeaderBeforePixels(file.source, header);
        return header;
    }

    // Has to stay between the two Take calls, so that what it prints lands in attributesText.
    header.attributes = ReadSeriesAttributes(file);
    header.attributesText = capture.Take();
    header.words = LocateStoredWords(file);
    // The syntax the file was read with, whatever representation the dataset may hold since.
    header.compressed = DcmXfer(file.dataset->getOriginalXfer()).isEncapsulated();
    header.fingerprint.size = static_cast<int64_t>(file.source->size());
    header.fingerprint.modified = file.source->modified();
    // What these reads print (an attribute that is not an integer) is not the opening's: it
    // stays in the capture.
    ToolkitValues values(*file.dataset);
    // Fills header.acquisition, which the diffusion fallback in ReadDescription needs.
    ReadBeyondAttributes(values, header);
    ReadDescription(*file.fileFormat, header);
    // Comes last because kind is settled only by ReadDescription.
    if (header.kind == ImageFileKind::Image && keep == KeepFile::Open)
        header.opened = KeepOpen(file.source);
    return header;
}
