/*
 * Turns the first frame of a compressed grey image into 16-bit words in the caller's buffer, which
 * must hold columns x rows of them. JPEG 2000 goes wholly through DecodeJpeg2000; other syntaxes
 * go to DCMTK's codecs, RLE after its header has been checked. Each failed check returns its own
 * message before the decoder it guards runs.
 */
#include "loading/DecodeFirstFrame.h"

#include "loading/FirstFrameStream.h"
#include "loading/Jpeg2000Decoder.h"
#include "loading/RleHeader.h"
#include "loading/TDicomSlice.h"
#include "report/StringPrintf.h"

#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcpixseq.h>

#include <vector>

namespace {
// 16-bit grey RLE keeps the high bytes and the low bytes in two segments.
constexpr uint32_t kRleSegments = 2;

bool IsJpeg2000(E_TransferSyntax syntax)
{
    return syntax == EXS_JPEG2000LosslessOnly || syntax == EXS_JPEG2000;
}
}  // namespace

Status DecodeFirstFrame(const TDicomSlice& slice, DcmPixelData& pixelData, E_TransferSyntax syntax, uint16_t* words)
{
    if (slice.samplesPerPixel != 1)
        return Status::Failure(
            StringPrintf("%d samples per pixel, only grey images are read", slice.samplesPerPixel));
    const bool jpeg2000 = IsJpeg2000(syntax);
    // DCMTK answers from the codecs registered so far, so they must be registered before this
    // call; JPEG 2000 does not need one.
    if (!jpeg2000 && !DcmCodecList::canChangeCoding(syntax, EXS_LittleEndianExplicit))
        return Status::Failure("no decoder for this transfer syntax");

    E_TransferSyntax original = EXS_Unknown;
    const DcmRepresentationParameter* parameter = nullptr;
    pixelData.getOriginalRepresentationKey(original, parameter);
    DcmPixelSequence* sequence = nullptr;
    // The fragments are looked up by syntax and parameter together, so the key read above must
    // come first.
    if (original != syntax || pixelData.getEncapsulatedRepresentation(syntax, parameter, sequence).bad() ||
        sequence == nullptr)
        return Status::Failure("no compressed fragments");

    // OpenJPEG reads one buffer; DCMTK's RLE decoder needs its header checked first.
    if (jpeg2000 || syntax == EXS_RLELossless) {
        std::vector<uint8_t> stream;
        Status status = ReadFirstFrameStream(*sequence, slice.numberOfFrames, stream);
        if (status.ok())
            status = jpeg2000 ? DecodeJpeg2000(stream, slice.columns, slice.rows, words)
                              : CheckRleHeader(stream, kRleSegments);
        // A JPEG 2000 frame is finished here, while RLE with a good header goes on to DCMTK below.
        if (!status.ok() || jpeg2000)
            return status;
    }

    // Two bytes a value: 512 x 512 needs 524288. Requiring equality keeps the decoder within words
    // and turns away 8-bit frames, which are half as long.
    const uint64_t bytes = 2 * uint64_t(int64_t{slice.columns} * slice.rows);
    Uint32 frameBytes = 0;
    if (pixelData.getUncompressedFrameSize(slice.dataset, frameBytes).bad() || frameBytes != bytes)
        return Status::Failure("the frame's size does not match its rows and columns");
    Uint32 startFragment = 0;
    OFString colourModel;
    const OFCondition decoded =
        pixelData.getUncompressedFrame(slice.dataset, 0, startFragment, words, frameBytes, colourModel);
    if (decoded.bad())
        return Status::Failure(decoded.text());
    return Status::Ok();
}
