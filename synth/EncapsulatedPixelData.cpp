/*
 * Compresses a slice's pixel words and puts the result into the data set as encapsulated Pixel
 * Data. OpenJPEG, DCMTK or a fixed stub yields one byte stream per frame in Frames, and from there
 * the path is the same for all encodings: the caller's edit, the split into fragments with the
 * offset table, then the replacement of the data set's Pixel Data. DCMTK's route reads the pixels
 * from the data set, so they must be in it beforehand, while the OpenJPEG route reads the words
 * passed in.
 */
#include "EncapsulatedPixelData.h"

#include "Jpeg2000Encoder.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcrleerg.h>
#include <dcmtk/dcmdata/dcrlerp.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>
#include <dcmtk/dcmjpls/djencode.h>
#include <dcmtk/dcmjpls/djrparam.h>

#include <memory>
#include <mutex>

namespace {
using Frames = std::vector<std::vector<uint8_t>>;

// Codec registration is global to the process, so the once flag lets every encoding call come
// through here and registers a single time.
void RegisterEncoders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DcmRLEEncoderRegistration::registerCodecs();
        DJEncoderRegistration::registerCodecs();
        // The raw JPEG-LS encoder takes the stored words as they are; the default one goes
        // through DCMTK's image module, which logs and fails on signed samples.
        DJLSEncoderRegistration::registerCodecs(0, 0, 0, 0, OFFalse);
    });
}

// DCMTK's parameters for the encodings it writes; null for those it does not.
std::unique_ptr<DcmRepresentationParameter> DcmtkParameter(DicomEncoding encoding)
{
    // Null is also how EncapsulatePixelData chooses its route: an encoding that is neither JPEG
    // 2000 nor listed here gets the stub stream.
    switch (encoding) {
    case DicomEncoding::RleLossless: return std::make_unique<DcmRLERepresentationParameter>();
    case DicomEncoding::JpegLossless: return std::make_unique<DJ_RPLossless>(6, 0);
    case DicomEncoding::JpegLosslessSV1: return std::make_unique<DJ_RPLossless>(1, 0);
    case DicomEncoding::JpegExtended12Bit: return std::make_unique<DJ_RPLossy>(90);
    case DicomEncoding::JpegBaseline: return std::make_unique<DJ_RPLossy>(90);
    case DicomEncoding::JpegLsLossless: return std::make_unique<DJLSRepresentationParameter>(0, OFTrue);
    case DicomEncoding::JpegLsNearLossless: return std::make_unique<DJLSRepresentationParameter>(2, OFFalse);
    default: return nullptr;
    }
}

DcmPixelData* PixelDataOf(DcmDataset& dataset)
{
    DcmElement* element = nullptr;
    // The cast below holds only for an element that really is a DcmPixelData, hence the check of
    // ident. The data set keeps ownership of what is returned.
    if (dataset.findAndGetElement(DCM_PixelData, element).bad() || element == nullptr ||
        element->ident() != EVR_PixelData)
        return nullptr;
    return static_cast<DcmPixelData*>(element);
}

// What DCMTK's encoders need beyond the words as stored. CharLS takes bitsStored-bit samples
// only (it aborts on sign-extended ones), and its near-lossless mode crashes on signed samples.
Status PrepareForDcmtk(DcmDataset& dataset, const DicomSliceFields& fields, const std::vector<uint16_t>& words)
{
    const bool jpegLs =
        fields.encoding == DicomEncoding::JpegLsLossless || fields.encoding == DicomEncoding::JpegLsNearLossless;
    if (fields.encoding == DicomEncoding::JpegLsNearLossless && fields.pixelRepresentation.value_or(0) != 0)
        return Status::Failure("DCMTK's near-lossless JPEG-LS encoder takes unsigned samples only");
    const int bitsAllocated = fields.bitsAllocated.value_or(16);
    const int bitsStored = fields.bitsStored.value_or(bitsAllocated);
    // Masking matters only for JPEG-LS with spare high bits. When bitsStored equals bitsAllocated
    // there is nothing to clear and the data set stays as it is.
    if (!jpegLs || (bitsAllocated != 16 && bitsAllocated != 8) || bitsStored >= bitsAllocated)
        return Status::Ok();
    std::vector<uint16_t> masked(words);
    // With 12 bits stored the mask is 0x0FFF, so a sign-extended -1, 0xFFFF, becomes 0x0FFF. The
    // signed value is still recoverable from Bits Stored and Pixel Representation.
    for (uint16_t& word : masked)
        word &= static_cast<uint16_t>((1u << bitsStored) - 1);
    std::vector<Uint8> maskedBytes(masked.begin(), masked.end());
    const OFCondition put =
        bitsAllocated == 8
            ? dataset.putAndInsertUint8Array(DCM_PixelData, maskedBytes.data(), static_cast<unsigned long>(maskedBytes.size()))
            : dataset.putAndInsertUint16Array(DCM_PixelData, masked.data(), static_cast<unsigned long>(masked.size()));
    if (put.bad())
        return Status::Failure(std::string("cannot put the pixel words: ") + put.text());
    return Status::Ok();
}

// Lets DCMTK compress the dataset, then takes its streams out: one fragment per frame.
Status EncodeWithDcmtk(DcmDataset& dataset, E_TransferSyntax syntax, const DcmRepresentationParameter& parameter,
                       Frames& frames)
{
    RegisterEncoders();
    const OFCondition encoded = dataset.chooseRepresentation(syntax, &parameter);
    if (encoded.bad())
        return Status::Failure(std::string("DCMTK cannot encode the pixels: ") + encoded.text());
    DcmPixelData* pixelData = PixelDataOf(dataset);
    DcmPixelSequence* sequence = nullptr;
    // The compressed form is looked up by syntax and parameter, so both must be the ones just
    // given to chooseRepresentation.
    if (pixelData == nullptr || pixelData->getEncapsulatedRepresentation(syntax, &parameter, sequence).bad())
        return Status::Failure("DCMTK's encoder left no fragments");
    // Item 0 is the Basic Offset Table, so streams start at item 1: two frames give a card of 3
    // and are read from items 1 and 2.
    for (unsigned long item = 1; item < sequence->card(); ++item) {
        DcmPixelItem* fragment = nullptr;
        Uint8* bytes = nullptr;
        if (sequence->getItem(fragment, item).bad() || fragment->getUint8Array(bytes).bad())
            return Status::Failure("DCMTK's encoder left a fragment that cannot be read");
        // The bytes are copied because the sequence that holds them goes away when the data set's
        // Pixel Data is replaced.
        frames.emplace_back(bytes, bytes + fragment->getLength());
    }
    return Status::Ok();
}

Status EncodeWithOpenJpeg(const DicomSliceFields& fields, const std::vector<uint16_t>& words, Frames& frames)
{
    if (fields.samplesPerPixel != 1)
        return Status::Failure("JPEG 2000 fixtures are grey only");
    const int columns = fields.columns.value_or(0);
    const int rows = fields.rows.value_or(0);
    const size_t frameWords = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    const int bitsStored = fields.bitsStored.value_or(fields.bitsAllocated.value_or(16));
    const bool lossless = fields.encoding == DicomEncoding::Jpeg2000Lossless;
    // A 4 by 4 frame takes 16 words, so 32 words give two frames, and of 40 words the last 8 are
    // left out. The test for zero is needed because first would otherwise never advance.
    for (size_t first = 0; frameWords > 0 && first + frameWords <= words.size(); first += frameWords) {
        frames.emplace_back();
        const Status status = EncodeJpeg2000(words.data() + first, columns, rows, bitsStored,
                                             fields.pixelRepresentation.value_or(0) != 0, lossless, frames.back());
        if (!status.ok())
            return status;
    }
    return Status::Ok();
}

// The low byte goes first, as offset table entries require: 26 is appended as 1A 00 00 00.
void AppendLittleEndian32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

DcmPixelItem* NewItem(const uint8_t* bytes, size_t count)
{
    auto* item = new DcmPixelItem(DcmTag(DCM_Item, EVR_OB));
    // With a count of 0 the item stays without a value, which is how an empty offset table is
    // written.
    if (count > 0)
        item->putUint8Array(bytes, static_cast<unsigned long>(count));
    return item;
}

// The frames as fragments of at most ceil(length / fragmentsPerFrame) bytes rounded up to
// even, behind an offset table that lists each frame's first fragment or stays empty.
DcmPixelSequence* NewSequence(Frames& frames, int fragmentsPerFrame, bool offsetTable)
{
    const size_t pieces = fragmentsPerFrame > 1 ? static_cast<size_t>(fragmentsPerFrame) : 1;
    std::vector<uint8_t> table;
    std::vector<DcmPixelItem*> fragments;
    uint32_t offset = 0;
    for (std::vector<uint8_t>& stream : frames) {
        // Padding comes before the split, so the total is even and, with an even piece size, so is
        // the last fragment.
        if (stream.size() % 2 != 0)
            stream.push_back(0);
        // Offsets count from the first byte after the offset table item, so the first frame is at
        // 0.
        AppendLittleEndian32(table, offset);
        // A stream of 10 bytes in 2 pieces gives 5, rounded up to 6, and fragments of 6 and 4.
        // Rounding can leave fewer fragments than asked for: 4 bytes in 3 pieces give 2 and 2.
        const size_t piece = ((stream.size() + pieces - 1) / pieces + 1) & ~size_t{1};
        for (size_t start = 0; start < stream.size(); start += piece) {
            const size_t count = stream.size() - start < piece ? stream.size() - start : piece;
            fragments.push_back(NewItem(stream.data() + start, count));
            // The 8 is the item's tag and length field, 4 bytes each. Fragments of 6 and 4 bytes
            // thus put the next frame at 26.
            offset += static_cast<uint32_t>(8 + count);
        }
    }
    auto* sequence = new DcmPixelSequence(DcmTag(DCM_PixelData, EVR_OB));
    // The offset table has to be the first item, even when empty. The sequence takes ownership of
    // the items inserted.
    sequence->insert(offsetTable ? NewItem(table.data(), table.size()) : NewItem(nullptr, 0));
    for (DcmPixelItem* fragment : fragments)
        sequence->insert(fragment);
    return sequence;
}
}  // namespace

Status EncapsulatePixelData(DcmDataset& dataset, const DicomSliceFields& fields, const std::vector<uint16_t>& words,
                            E_TransferSyntax syntax)
{
    Frames frames;
    Status status;
    if (fields.encoding == DicomEncoding::Jpeg2000Lossless || fields.encoding == DicomEncoding::Jpeg2000) {
        status = EncodeWithOpenJpeg(fields, words, frames);
    } else if (const auto parameter = DcmtkParameter(fields.encoding)) {
        status = PrepareForDcmtk(dataset, fields, words);
        if (status.ok())
            status = EncodeWithDcmtk(dataset, syntax, *parameter, frames);
    } else {
        // A stand-in stream: the JPEG XL codestream signature and some bytes.
        frames.push_back({0xFF, 0x0A, 0xFA, 0x7F, 0x01, 0x90, 0x08, 0x06});
    }
    if (!status.ok())
        return status;

    // Edits come before the split, so padding, fragment sizes and offsets follow the edited
    // length.
    if (fields.editStream) {
        for (std::vector<uint8_t>& stream : frames)
            fields.editStream(stream);
    }
    auto* pixelData = new DcmPixelData(DCM_PixelData);
    // The fragments are registered as the original representation in syntax, so saving in that
    // same syntax writes them as they are, without another encoding.
    pixelData->putOriginalRepresentation(syntax, nullptr, NewSequence(frames, fields.fragmentsPerFrame, fields.offsetTable));
    // Passing true replaces the Pixel Data already there. On success the data set owns the new
    // element; on failure it is still ours to delete.
    const OFCondition inserted = dataset.insert(pixelData, true);
    if (inserted.bad()) {
        delete pixelData;
        return Status::Failure(std::string("cannot insert the compressed pixel data: ") + inserted.text());
    }
    return Status::Ok();
}
