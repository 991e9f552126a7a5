/*
 * Judges from lengths and stream headers alone, without decoding, whether an opened file's pixel
 * data can hold the image its attributes declare. Both entry points meet in
 * CheckPixelDataHoldsFrames, which splits on the syntax the element was read in: encapsulated data
 * goes through ReadFrameStream and CheckFrameSize, the rest is compared by byte length. Every
 * failure returned from here is Unreadable and carries the reason as text.
 */
#include "decoding/PixelDataSize.h"

#include "decoding/FrameSize.h"
#include "decoding/FrameStream.h"
#include "report/StringPrintf.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>

#include <vector>

namespace {
// The first frame's stream must declare the shape's size; the last of frames must be found.
Status CheckCompressedFrames(const ImageShape& shape, int32_t frames, DcmPixelData& pixelData, E_TransferSyntax syntax,
                             const DcmRepresentationParameter* parameter)
{
    DcmPixelSequence* sequence = nullptr;
    std::vector<uint8_t> stream;
    // The split into fragments follows the file's own shape.numberOfFrames, not frames: the two
    // may differ, and a wrong count would join or cut the streams of neighbouring frames.
    Status status = pixelData.getEncapsulatedRepresentation(syntax, parameter, sequence).good() && sequence != nullptr
                        ? ReadFrameStream(*sequence, shape.numberOfFrames, 0, stream)
                        : Status::Failure("no compressed fragments");
    if (status.ok())
        status = CheckFrameSize(stream, syntax, shape.columns, shape.rows);
    // Frames between the first and the last are not looked at, and the last is only located, its
    // size not compared. ReadFrameStream counts from 0 and the message from 1, so with frames = 20
    // index 19 is read and "frame 20" reported. The call clears stream first, so the buffer can be
    // reused.
    if (status.ok() && frames > 1) {
        status = ReadFrameStream(*sequence, shape.numberOfFrames, frames - 1, stream);
        if (!status.ok())
            status = Status::Failure(StringPrintf("frame %d: %s", frames, status.message().c_str()));
    }
    if (!status.ok())
        return Status::Failure(StatusCode::Unreadable,
                               StringPrintf("its pixel data (%s) cannot hold them: %s", DcmXfer(syntax).getXferName(),
                                            status.message().c_str()));
    return Status::Ok();
}
}  // namespace

Status CheckPixelDataHoldsSize(DcmFileFormat* file, const ImageShape& shape)
{
    return CheckPixelDataHoldsFrames(file, shape, 1);
}

Status CheckPixelDataHoldsFrames(DcmFileFormat* file, const ImageShape& shape, int32_t frames)
{
    DcmElement* element = nullptr;
    DcmDataset* dataset = file != nullptr ? file->getDataset() : nullptr;
    if (dataset == nullptr || dataset->findAndGetElement(DCM_PixelData, element, false, false).bad() ||
        element == nullptr)
        return Status::Failure(StatusCode::Unreadable, "it has no pixel data");

    // The ident test is what makes the static_cast valid; an element of another class goes on to
    // the length check.
    if (element->ident() == EVR_PixelData) {
        auto& pixelData = *static_cast<DcmPixelData*>(element);
        E_TransferSyntax syntax = EXS_Unknown;
        const DcmRepresentationParameter* parameter = nullptr;
        pixelData.getOriginalRepresentationKey(syntax, parameter);
        if (DcmXfer(syntax).isEncapsulated())
            return CheckCompressedFrames(shape, frames, pixelData, syntax, parameter);
    }
    // DCMTK reads a dataset in a syntax it does not know as best it can: its length says nothing.
    OFString uid;
    // An empty or absent UID passes, so a dataset without one is still judged by its length.
    if (file->getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, uid).good() && !uid.empty() &&
        DcmXfer(uid.c_str()).getXfer() == EXS_Unknown)
        return Status::Failure(StatusCode::Unreadable,
                               StringPrintf("its pixel data is in a transfer syntax that cannot be read (%s)", uid.c_str()));
    const Uint32 bytes = element->getLength();
    // At least 1, because the multi-frame check divides by bits.
    const uint64_t bits = static_cast<uint64_t>(shape.bitsAllocated > 0 ? shape.bitsAllocated : 1);
    // The undefined length is the largest Uint32, so it would pass the comparisons below as a huge
    // element if it were not turned away first.
    if (bytes == DCM_UndefinedLength)
        return Status::Failure(StatusCode::Unreadable, "its uncompressed pixel data has no length");
    const uint64_t values = static_cast<uint64_t>(int64_t{shape.columns} * shape.rows);
    if (frames > 1) {
        // Beyond 2^40 bits the length, below 2^32 bytes, cannot hold them; below, no overflow.
        const uint64_t count = static_cast<uint64_t>(frames);
        // Dividing the limit keeps the test itself from overflowing: for 16 bits and 100 frames it
        // allows 687194767 values a frame.
        if (values > (uint64_t{1} << 40) / bits / count)
            return Status::Failure(StatusCode::Unreadable,
                                   StringPrintf("its pixel data holds %u bytes, not %d frames of %d x %d", bytes,
                                                frames, shape.columns, shape.rows));
        // Frames are counted as packed bit to bit, rounded up once at the end: two 3 x 3 frames of
        // 1 bit make 18 bits, so 3 bytes, where rounding each frame would ask for 4.
        const uint64_t needed = (values * count * bits + 7) / 8;
        if (bytes < needed)
            return Status::Failure(StatusCode::Unreadable,
                                   StringPrintf("its pixel data holds %u bytes, %llu needed for %d frames", bytes,
                                                static_cast<unsigned long long>(needed), frames));
        return Status::Ok();
    }
    const uint64_t needed = (values * bits + 7) / 8;
    // Only a shortfall fails; surplus bytes, such as padding to an even length, are accepted.
    if (bytes < needed)
        return Status::Failure(StatusCode::Unreadable,
                               StringPrintf("its pixel data holds %u bytes, %llu needed", bytes,
                                            static_cast<unsigned long long>(needed)));
    return Status::Ok();
}
