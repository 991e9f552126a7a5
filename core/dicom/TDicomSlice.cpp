#include "dicom/TDicomSlice.h"

#include "decoding/DecodeFrame.h"
#include "dicom/ConvertSamples.h"
#include "dicom/PositionedFileStream.h"
#include "dicom/ScreenSliceFile.h"
#include "dicom/ToolkitValues.h"
#include "dicom/UntypedInteger.h"
#include "dicom/ZeroRunStream.h"
#include "report/DiagPrintf.h"
#include "toolkit/ToolkitLog.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcpixel.h>

#include <memory>
#include <new>
#include <utility>
#include <string>

namespace {
// DCMTK says EC_MemoryExhausted where a value's memory cannot be had (a file's pixel data
// among them): not a fault of the file.
void ThrowIfOutOfMemory(const OFCondition& condition)
{
    if (condition == EC_MemoryExhausted)
        throw std::bad_alloc();
}

// One sample per pixel (or none said) and no colour model other than grey (or none said).
bool IsGrey(DcmDataset& dataset, int32_t samplesPerPixel)
{
    OFString photometric;
    if (samplesPerPixel > 1)
        return false;
    if (dataset.findAndGetOFString(DCM_PhotometricInterpretation, photometric).bad() || photometric.empty())
        return true;
    return photometric == "MONOCHROME1" || photometric == "MONOCHROME2";
}

// The Pixel Data element when it holds compressed fragments, and the syntax they are in.
DcmPixelData* CompressedPixelData(DcmDataset& dataset, E_TransferSyntax& syntax)
{
    DcmElement* element = nullptr;
    if (dataset.findAndGetElement(DCM_PixelData, element, false, false).bad() || element == nullptr ||
        element->ident() != EVR_PixelData)
        return nullptr;
    auto* pixelData = static_cast<DcmPixelData*>(element);
    const DcmRepresentationParameter* parameter = nullptr;
    pixelData->getOriginalRepresentationKey(syntax, parameter);
    return DcmXfer(syntax).isEncapsulated() ? pixelData : nullptr;
}

// The file meta header's transfer syntax when DCMTK does not know it (JPEG XL, for one: the
// toolkit then reads the dataset as best it can and finds no pixel words); else empty.
std::string UnknownTransferSyntax(DcmFileFormat& file)
{
    OFString uid;
    if (file.getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, uid).bad() || uid.empty() ||
        DcmXfer(uid.c_str()).getXfer() != EXS_Unknown)
        return {};
    return uid.c_str();
}

// Says why a file has no uncompressed samples of bits bits to read: a transfer syntax DCMTK
// does not know, or none there.
void SayNoUncompressedData(DcmFileFormat& file, int bits)
{
    const std::string unknown = UnknownTransferSyntax(file);
    if (unknown.empty())
        DiagPrintf("no uncompressed %d-bit pixel data in this file\n", bits);
    else
        DiagPrintf("cannot decode the pixel data (%s): unknown transfer syntax\n", unknown.c_str());
}

// Where frame's count samples start among the held ones; false, with the line that says how
// many are held and needed, when they do not reach its end.
bool FrameStart(int64_t count, int32_t frame, unsigned long held, const char* unit, uint64_t& start)
{
    const uint64_t needed = static_cast<uint64_t>(count) * (static_cast<uint64_t>(frame) + 1);
    if (needed > held) {
        DiagPrintf("pixel data holds %lu %s, %lld needed\n", held, unit, static_cast<long long>(needed));
        return false;
    }
    start = needed - static_cast<uint64_t>(count);
    return true;
}

// Decodes frame into a buffer of this file's own and converts it; out is written only when
// the whole frame decoded.
bool ReadCompressedPixels(const TDicomSlice& slice, DcmPixelData& pixelData, E_TransferSyntax syntax, int32_t frame,
                          float* out, ValueRange* range)
{
    const int64_t count = int64_t{slice.columns} * int64_t{slice.rows};
    if (count <= 0)
        return true;
    // Zeros where a decoder would leave a word unwritten, never what the memory held before.
    const std::unique_ptr<uint16_t[]> words(new uint16_t[static_cast<size_t>(count)]());
    const Status decoded = DecodeFrame(*slice.dataset, slice.shape(), pixelData, syntax, frame, words.get());
    if (decoded.code() == StatusCode::OutOfMemory)
        throw std::bad_alloc();
    if (!decoded.ok()) {
        DiagPrintf("cannot decode the pixel data (%s): %s\n", DcmXfer(syntax).getXferName(), decoded.message().c_str());
        return false;
    }
    ConvertWords(words.get(), count, slice.pixelRepresentation != 0, out, range);
    return true;
}
}  // namespace

TDicomSlice::TDicomSlice(const std::string& path) : TDicomSlice(std::make_shared<const PositionedFile>(path)) {}

TDicomSlice::TDicomSlice(std::shared_ptr<const PositionedFile> opened)
{
    // Files DCMTK would block on, churn through or overflow its stack on are not given to it.
    // One descriptor for the look and the toolkit's reading: the file they see is the same.
    source = std::move(opened);
    ZeroElementRun zeroRun;
    const SliceFileVerdict verdict = ScreenSliceFile(source, &zeroRun);
    if (verdict == SliceFileVerdict::NestedTooDeep)
        DiagPrintf("sequences nested deeper than %d levels\n", kMaxSequenceNesting);
    if (verdict != SliceFileVerdict::Readable) {
        DiagPrintf("cannot open the file!!!");
        return;
    }
    fileFormat.reset(new DcmFileFormat);
    OFCondition loaded;
    {
        // Only the toolkit writes to the console while it reads the file.
        const CollapsedToolkitLog collapsed;
        loaded = zeroRun.elements >= kLongZeroElementRun ? LoadSkippingZeroRun(*fileFormat, source, zeroRun)
                                                         : LoadFilePositioned(*fileFormat, source);
    }
    ThrowIfOutOfMemory(loaded);
    if (loaded.bad()) {
        DiagPrintf("cannot open the file!!!");
        fileFormat.reset();
        return;
    }
    dataset = fileFormat->getDataset();
    ToolkitValues values(*dataset);
    static_cast<SliceAttributes&>(*this) = ReadSliceAttributes(values);
}

TDicomSlice::~TDicomSlice() = default;

bool TDicomSlice::ReadPixels(float* out, ValueRange* range) const
{
    return ReadFrame(0, out, range);
}

bool TDicomSlice::ReadFrame(int32_t frame, float* out, ValueRange* range) const
{
    if (dataset == nullptr) {
        DiagPrintf("fails to open the file");
        return false;
    }
    if ((bitsAllocated != 16 && bitsAllocated != 8) || (bitsAllocated == 8 && !IsGrey(*dataset, samplesPerPixel))) {
        DiagPrintf("this file type is not implemeted yet\n");
        return false;
    }
    E_TransferSyntax syntax = EXS_Unknown;
    if (DcmPixelData* compressed = CompressedPixelData(*dataset, syntax))
        return ReadCompressedPixels(*this, *compressed, syntax, frame, out, range);
    if (bitsAllocated == 8)
        return ReadBytePixels(frame, out, range);

    const Uint16* words = nullptr;
    unsigned long wordCount = 0;
    const OFCondition found = dataset->findAndGetUint16Array(DCM_PixelData, words, &wordCount, false);
    ThrowIfOutOfMemory(found);
    if (found.bad() || words == nullptr) {
        SayNoUncompressedData(*fileFormat, 16);
        return false;
    }
    // 64-bit product: 65535 x 65535 would overflow a 32-bit count.
    const int64_t count = int64_t{columns} * int64_t{rows};
    if (count <= 0)
        return true;
    uint64_t start = 0;
    if (!FrameStart(count, frame, wordCount, "words", start))
        return false;
    const Uint16* frameWords = words + start;
    ConvertWords(frameWords, count, pixelRepresentation != 0, out, range);
    return true;
}

bool TDicomSlice::ReadBytePixels(int32_t frame, float* out, ValueRange* range) const
{
    // Implicit VR files carry 8-bit samples as OW too: the toolkit hands out their bytes in
    // sample order (the first sample in each word's low byte) whatever the file's byte order.
    const Uint8* bytes = nullptr;
    unsigned long byteCount = 0;
    const OFCondition found = dataset->findAndGetUint8Array(DCM_PixelData, bytes, &byteCount, false);
    ThrowIfOutOfMemory(found);
    if (found.bad() || bytes == nullptr) {
        SayNoUncompressedData(*fileFormat, 8);
        return false;
    }
    const int64_t count = int64_t{columns} * int64_t{rows};
    if (count <= 0)
        return true;
    uint64_t start = 0;
    if (!FrameStart(count, frame, byteCount, "bytes", start))
        return false;
    ConvertBytes(bytes + start, count, pixelRepresentation != 0, bitsStored, out, range);
    return true;
}

SliceAttributes ReadSliceAttributes(HeaderValues& values)
{
    SliceAttributes read;
    int32_t ignored = 0;
    values.Integer(DCM_Columns, read.columns);
    values.Integer(DCM_Rows, read.rows);
    values.Integer(DCM_NumberOfFrames, read.numberOfFrames);
    values.Integer(DCM_BitsStored, read.bitsStored);
    values.Integer(DCM_BitsAllocated, read.bitsAllocated);
    values.Integer(DCM_HighBit, ignored);
    values.Integer(DCM_SamplesPerPixel, read.samplesPerPixel);
    values.Integer(DCM_PlanarConfiguration, ignored);
    values.Integer(DCM_PixelRepresentation, read.pixelRepresentation);
    values.Integer(DCM_LossyImageCompression, ignored);
    auto decimal = [&values](const DcmTagKey& key, unsigned long index) {
        return values.Decimal(key, index).value_or(-1.0);
    };
    read.pixelSpacing[0] = decimal(DCM_PixelSpacing, 0);
    read.pixelSpacing[1] = decimal(DCM_PixelSpacing, 1);
    read.imagePosition[0] = decimal(DCM_ImagePositionPatient, 0);
    read.imagePosition[1] = decimal(DCM_ImagePositionPatient, 1);
    read.imagePosition[2] = decimal(DCM_ImagePositionPatient, 2);
    return read;
}

bool GetIntValue(DcmItem& item, bool bigEndian, const DcmTagKey& key, int32_t& value)
{
    DcmElement* element = nullptr;
    if (item.findAndGetElement(key, element, false, false).bad() || element == nullptr || element->getLength() == 0)
        return false;

    // The tag's name only where it is said: finding it locks the toolkit's dictionary.
    auto sayNotInteger = [&key] { DiagPrintf("%s is not integer value", DcmTag(key).getTagName()); };
    int32_t untyped = 0;
    switch (ReadUntypedInteger(*element, bigEndian ? EBO_BigEndian : EBO_LittleEndian, untyped)) {
    case UntypedInteger::Integer:
        value = untyped;
        return true;
    case UntypedInteger::NotInteger:
        sayNotInteger();
        return false;
    case UntypedInteger::NotUntyped:
        break;
    }
    Sint16 signed16 = 0;
    Sint32 signed32 = 0;
    Uint8 unsigned8 = 0;
    Uint16 unsigned16 = 0;
    Uint32 unsigned32 = 0;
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
        sayNotInteger();
        return false;
    }
    return true;
}

bool GetIntValue(DcmDataset* dataset, const DcmTagKey& key, int32_t& value)
{
    return GetIntValue(*dataset, DcmXfer(dataset->getOriginalXfer()).getByteOrder() == EBO_BigEndian, key, value);
}
