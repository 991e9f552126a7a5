#include "decoding/DecodeFrame.h"

#include "decoding/FrameSize.h"
#include "decoding/FrameStream.h"
#include "decoding/Jpeg2000Decoder.h"
#include "decoding/RleHeader.h"
#include "report/StringPrintf.h"
#include "toolkit/ToolkitLog.h"

#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include <vector>

namespace {

bool IsJpeg2000(E_TransferSyntax syntax)
{
    return syntax == EXS_JPEG2000LosslessOnly || syntax == EXS_JPEG2000;
}

bool IsJpeg(E_TransferSyntax syntax)
{
    return syntax >= EXS_JPEGProcess1 && syntax <= EXS_JPEGProcess14SV1;
}

// Runs DCMTK's decoder for syntax on the frame's stream as a single-frame image in a single
// fragment: DCMTK's RLE decoder misreads a frame split over several fragments, and its
// decoders look for the other frames' fragments when the attributes name several frames.
Status DecodeWithDcmtk(DcmDataset& dataset, E_TransferSyntax syntax, const DcmRepresentationParameter* parameter,
                       const std::vector<uint8_t>& stream, uint16_t* words, Uint32 frameBytes)
{
    // The Image Pixel attributes the decoders read, without Number of Frames.
    static const DcmTagKey kImageAttributes[] = {
        DCM_SamplesPerPixel, DCM_PhotometricInterpretation, DCM_PlanarConfiguration, DCM_Rows, DCM_Columns,
        DCM_BitsAllocated,   DCM_BitsStored,                DCM_HighBit,             DCM_PixelRepresentation};
    DcmItem frame;
    for (const DcmTagKey& key : kImageAttributes) {
        DcmElement* copy = nullptr;
        if (dataset.findAndGetElement(key, copy, false, true).good() && copy != nullptr &&
            frame.insert(copy).bad())
            delete copy;
    }
    DcmPixelSequence sequence(DcmTag(DCM_PixelData, EVR_OB));
    auto* fragment = new DcmPixelItem(DcmTag(DCM_Item, EVR_OB));
    sequence.insert(new DcmPixelItem(DcmTag(DCM_Item, EVR_OB)));  // an empty offset table
    sequence.insert(fragment);
    if (fragment->putUint8Array(stream.data(), static_cast<unsigned long>(stream.size())).bad())
        return Status::Failure(StatusCode::OutOfMemory, "not enough memory");
    Uint32 startFragment = 0;
    OFString colourModel;
    const ToolkitWarningWatch warnings;
    const OFCondition decoded = DcmCodecList::decodeFrame(DcmXfer(syntax), parameter, &sequence, &frame, 0,
                                                          startFragment, words, frameBytes, colourModel);
    if (decoded == EC_MemoryExhausted)
        return Status::Failure(StatusCode::OutOfMemory, "not enough memory");
    if (decoded.bad())
        return Status::Failure(decoded.text());
    // What the decoder warned of (a corrupt stream, a short segment) it has filled with noise.
    if (!warnings.first().empty())
        return Status::Failure(warnings.first());
    return Status::Ok();
}

// The codecs carry Bits Stored bits per sample. IJG and OpenJPEG give a signed sample its
// sign in the bits above, CharLS (JPEG-LS) does not: extending it here makes every codec give
// what an uncompressed file of signed samples holds. 16-bit RLE carries whole words and is
// left alone; 8-bit samples, RLE's too, take their sign from Bits Stored as uncompressed ones do.
void ExtendSign(DcmDataset& dataset, const ImageShape& shape, uint16_t* words, int64_t count)
{
    Uint16 bitsStored = 0;
    if (shape.pixelRepresentation == 0)
        return;
    if (shape.bitsAllocated == 8) {
        if (dataset.findAndGetUint16(DCM_BitsStored, bitsStored).bad() || bitsStored == 0 || bitsStored > 8)
            bitsStored = 8;
    } else if (dataset.findAndGetUint16(DCM_BitsStored, bitsStored).bad() || bitsStored == 0 || bitsStored >= 16) {
        return;
    }
    const uint32_t mask = (uint32_t{1} << bitsStored) - 1;
    const uint32_t signBit = uint32_t{1} << (bitsStored - 1);
    for (int64_t i = 0; i < count; ++i)
        words[i] = static_cast<uint16_t>(((words[i] & mask) ^ signBit) - signBit);
}
}  // namespace

Status DecodeFrame(DcmDataset& dataset, const ImageShape& shape, DcmPixelData& pixelData, E_TransferSyntax syntax,
                   int32_t frame, uint16_t* words)
{
    if (shape.samplesPerPixel != 1)
        return Status::Failure(
            StringPrintf("%d samples per pixel, only grey images are read", shape.samplesPerPixel));
    const bool jpeg2000 = IsJpeg2000(syntax);
    if (!jpeg2000 && !DcmCodecList::canChangeCoding(syntax, EXS_LittleEndianExplicit))
        return Status::Failure("no decoder for this transfer syntax");

    const int64_t count = int64_t{shape.columns} * shape.rows;
    if (shape.bitsAllocated != 8 && shape.bitsAllocated != 16)
        return Status::Failure(StringPrintf("%d bits allocated, only 8 and 16 are read", shape.bitsAllocated));
    const uint32_t bytesPerSample = shape.bitsAllocated == 8 ? 1 : 2;
    Uint32 frameBytes = 0;
    if (pixelData.getUncompressedFrameSize(&dataset, frameBytes).bad() || frameBytes != bytesPerSample * uint64_t(count))
        return Status::Failure("the frame's size does not match its rows and columns");

    E_TransferSyntax original = EXS_Unknown;
    const DcmRepresentationParameter* parameter = nullptr;
    pixelData.getOriginalRepresentationKey(original, parameter);
    DcmPixelSequence* sequence = nullptr;
    if (original != syntax || pixelData.getEncapsulatedRepresentation(syntax, parameter, sequence).bad() ||
        sequence == nullptr)
        return Status::Failure("no compressed fragments");
    std::vector<uint8_t> stream;
    Status status = ReadFrameStream(*sequence, shape.numberOfFrames, frame, stream);
    // DCMTK's RLE decoder trusts the header's offsets and reads past the stream otherwise.
    // Grey RLE keeps one segment per byte of a sample: the high bytes first.
    if (status.ok() && syntax == EXS_RLELossless)
        status = CheckRleHeader(stream, bytesPerSample);
    // The decoders fill only what the stream holds: a smaller frame would leave words unwritten.
    if (status.ok())
        status = CheckFrameSize(stream, syntax, shape.columns, shape.rows);
    if (!status.ok())
        return status;

    // IJG gives a stream of 8 bits or fewer one byte per sample even where the file says 16
    // bits: half the words would stay unwritten.
    const bool decodedAsBytes = bytesPerSample == 1 || (IsJpeg(syntax) && JpegSamplePrecision(stream) <= 8);
    if (jpeg2000) {
        status = DecodeJpeg2000(stream, shape.columns, shape.rows, words);
    } else if (!decodedAsBytes) {
        status = DecodeWithDcmtk(dataset, syntax, parameter, stream, words, frameBytes);
    } else {
        // DCMTK's decoders write 8-bit samples as bytes: decoded into the buffer's first
        // half, then widened in place from the last one down, which never overwrites a byte
        // still to be read.
        auto* bytes = reinterpret_cast<Uint8*>(words);
        status = DecodeWithDcmtk(dataset, syntax, parameter, stream, words, frameBytes);
        for (int64_t i = count - 1; status.ok() && i >= 0; --i)
            words[i] = bytes[i];
    }
    // After the decoder, whose own lines about a short segment come first.
    if (status.ok() && syntax == EXS_RLELossless)
        status = CheckRleSegments(stream, bytesPerSample, static_cast<uint64_t>(count));
    if (status.ok() && (syntax != EXS_RLELossless || bytesPerSample == 1))
        ExtendSign(dataset, shape, words, count);
    return status;
}
