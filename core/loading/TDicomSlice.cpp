/*
 * Opens one DICOM file, copies the header fields a load needs, and converts uncompressed 16-bit
 * pixels to floats. The constructor reads the header once; ReadPixels then works on the dataset it
 * kept. Problems are printed where they are met, and ReadPixels tells its caller by returning
 * false.
 */
#include "loading/TDicomSlice.h"

#include "report/DiagPrintf.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

namespace {
// Every 16-bit integer is exact as a float, and the conversion keeps order, so the range
// of the words is the range of the floats; integers make the loop vectorise.
template <typename Sample>
void ConvertWords(const Uint16* words, int64_t count, float* out, ValueRange* range)
{
    // Inverted limits, so the first word replaces both. This needs a count above zero, or the
    // limits themselves would widen the range; ReadPixels returns early for an empty image.
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    for (int64_t i = 0; i < count; ++i) {
        // Sample decides the sign: the word 0xFFFF becomes -1 as int16_t and 65535 as uint16_t.
        const int32_t value = static_cast<Sample>(words[i]);
        out[i] = static_cast<float>(value);
        lowest = value < lowest ? value : lowest;
        highest = value > highest ? value : highest;
    }
    if (range != nullptr) {
        range->Widen(static_cast<float>(lowest));
        range->Widen(static_cast<float>(highest));
    }
}
}  // namespace

TDicomSlice::TDicomSlice(const std::string& path) : fileFormat(new DcmFileFormat)
{
    if (fileFormat->loadFile(path.c_str()).bad()) {
        DiagPrintf("cannot open the file!!!");
        fileFormat.reset();
        return;
    }
    // The dataset belongs to fileFormat and is valid only as long as that lives.
    dataset = fileFormat->getDataset();

    // Values read into this are dropped, but GetIntValue still prints its line when such a field
    // holds no integer.
    int32_t ignored = 0;
    GetIntValue(dataset, DCM_Columns, columns);
    GetIntValue(dataset, DCM_Rows, rows);
    GetIntValue(dataset, DCM_NumberOfFrames, numberOfFrames);
    GetIntValue(dataset, DCM_BitsStored, ignored);
    GetIntValue(dataset, DCM_BitsAllocated, bitsAllocated);
    GetIntValue(dataset, DCM_HighBit, ignored);
    GetIntValue(dataset, DCM_SamplesPerPixel, samplesPerPixel);
    GetIntValue(dataset, DCM_PlanarConfiguration, ignored);
    GetIntValue(dataset, DCM_PixelRepresentation, pixelRepresentation);
    GetIntValue(dataset, DCM_LossyImageCompression, ignored);

    ReadSpacingAndPosition(fileFormat.get(), pixelSpacing, imagePosition);
}

TDicomSlice::~TDicomSlice() = default;

bool TDicomSlice::ReadPixels(float* out, ValueRange* range) const
{
    if (dataset == nullptr) {
        DiagPrintf("fails to open the file");
        return false;
    }
    if (bitsAllocated != 16) {
        DiagPrintf("this file type is not implemeted yet\n");
        return false;
    }
    const Uint16* words = nullptr;
    unsigned long wordCount = 0;
    if (dataset->findAndGetUint16Array(DCM_PixelData, words, &wordCount, false).bad() || words == nullptr) {
        DiagPrintf("no uncompressed 16-bit pixel data in this file\n");
        return false;
    }
    // 64-bit product: 65535 x 65535 would overflow a 32-bit count.
    const int64_t count = int64_t{columns} * int64_t{rows};
    // An image without rows or columns counts as read, with out and range untouched.
    if (count <= 0)
        return true;
    // Longer pixel data is accepted and its surplus ignored, so of several frames only the first
    // is converted.
    if (static_cast<uint64_t>(count) > wordCount) {
        DiagPrintf("pixel data holds %lu words, %lld needed\n", wordCount, static_cast<long long>(count));
        return false;
    }
    if (pixelRepresentation != 0)
        ConvertWords<int16_t>(words, count, out, range);
    else
        ConvertWords<uint16_t>(words, count, out, range);
    return true;
}

bool GetIntValue(DcmDataset* dataset, const DcmTagKey& key, int32_t& value)
{
    DcmTag tag(key);
    DcmElement* element = nullptr;
    // A missing or empty element returns false without a message and leaves value as it was, so
    // the caller's default stands.
    if (dataset->findAndGetElement(key, element, false, false).bad() || element == nullptr ||
        element->getLength() == 0)
        return false;

    Sint16 signed16 = 0;
    Sint32 signed32 = 0;
    Uint8 unsigned8 = 0;
    Uint16 unsigned16 = 0;
    Uint32 unsigned32 = 0;
    // DCMTK's getters fail on an element of another type, so the chain stops at the one that fits:
    // NumberOfFrames, an integer string, at getSint32, and Rows, an unsigned short, at getUint16.
    if (element->getSint16(signed16, 0).good())
        value = signed16;
    else if (element->getSint32(signed32, 0).good())
        value = signed32;
    else if (element->getUint8(unsigned8, 0).good())
        value = unsigned8;
    else if (element->getUint16(unsigned16, 0).good())
        value = unsigned16;
    else if (element->getUint32(unsigned32, 0).good())
        value = static_cast<int32_t>(unsigned32);  // bit for bit: 2^31 and above turn negative
    else {
        DiagPrintf("%s is not integer value", tag.getTagName());
        return false;
    }
    return true;
}

void ReadSpacingAndPosition(DcmFileFormat* file, double spacing[2], double position[3])
{
    DcmDataset* dataset = file->getDataset();
    auto read = [dataset](const DcmTagKey& key, unsigned long index, double& into) {
        Float64 number = 0.0;
        // Each number is read on its own, and one that cannot be read becomes -1.0 without
        // stopping the rest.
        into = dataset->findAndGetFloat64(key, number, index, false).good() ? number : -1.0;
    };
    // DICOM gives the spacing between rows first, which is why LoadSeries takes pitchY from index
    // 0 and pitchX from index 1.
    read(DCM_PixelSpacing, 0, spacing[0]);
    read(DCM_PixelSpacing, 1, spacing[1]);
    read(DCM_ImagePositionPatient, 0, position[0]);
    read(DCM_ImagePositionPatient, 1, position[1]);
    read(DCM_ImagePositionPatient, 2, position[2]);
}
