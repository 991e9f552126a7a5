/*
 * Judges whether the stored pixels can fill the declared columns and rows before anything is
 * decoded. CheckPixelDataHoldsSize finds the element and looks at its original representation:
 * encapsulated data goes to CheckFirstFrame, which extracts frame 0 and compares the size its
 * stream declares, while other data is judged by its length in bytes. Both report failures as
 * Unreadable.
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
Status CheckFirstFrame(const ImageShape& shape, DcmPixelData& pixelData, E_TransferSyntax syntax,
                       const DcmRepresentationParameter* parameter)
{
    // Points into pixelData, which keeps ownership.
    DcmPixelSequence* sequence = nullptr;
    std::vector<uint8_t> stream;
    Status status = pixelData.getEncapsulatedRepresentation(syntax, parameter, sequence).good() && sequence != nullptr
                        ? ReadFrameStream(*sequence, shape.numberOfFrames, 0, stream)
                        : Status::Failure("no compressed fragments");
    // Skipped when the stream could not be read, so that the earlier failure is the one reported.
    if (status.ok())
        status = CheckFrameSize(stream, syntax, shape.columns, shape.rows);
    if (!status.ok())
        return Status::Failure(StatusCode::Unreadable,
                               StringPrintf("its pixel data (%s) cannot hold them: %s", DcmXfer(syntax).getXferName(),
                                            status.message().c_str()));
    return Status::Ok();
}
}  // namespace

Status CheckPixelDataHoldsSize(DcmFileFormat* file, const ImageShape& shape)
{
    DcmElement* element = nullptr;
    DcmDataset* dataset = file != nullptr ? file->getDataset() : nullptr;
    // The two false arguments keep the search out of nested sequences, where an icon image may
    // have Pixel Data of its own, and ask for no copy, so the dataset still owns the element.
    if (dataset == nullptr || dataset->findAndGetElement(DCM_PixelData, element, false, false).bad() ||
        element == nullptr)
        return Status::Failure(StatusCode::Unreadable, "it has no pixel data");

    // Guards the static_cast below.
    if (element->ident() == EVR_PixelData) {
        auto& pixelData = *static_cast<DcmPixelData*>(element);
        E_TransferSyntax syntax = EXS_Unknown;
        const DcmRepresentationParameter* parameter = nullptr;
        pixelData.getOriginalRepresentationKey(syntax, parameter);
        if (DcmXfer(syntax).isEncapsulated())
            return CheckFirstFrame(shape, pixelData, syntax, parameter);
    }
    // DCMTK reads a dataset in a syntax it does not know as best it can: its length says nothing.
    OFString uid;
    // A missing or empty UID, as in a bare dataset, passes on to the length check.
    if (file->getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, uid).good() && !uid.empty() &&
        DcmXfer(uid.c_str()).getXfer() == EXS_Unknown)
        return Status::Failure(StatusCode::Unreadable,
                               StringPrintf("its pixel data is in a transfer syntax that cannot be read (%s)", uid.c_str()));
    const Uint32 bytes = element->getLength();
    const uint64_t bits = static_cast<uint64_t>(shape.bitsAllocated > 0 ? shape.bitsAllocated : 1);
    // One frame's bits, rounded up to whole bytes: 3 x 3 samples of 12 bits are 108 bits, so 14
    // bytes.
    const uint64_t needed = (static_cast<uint64_t>(int64_t{shape.columns} * shape.rows) * bits + 7) / 8;
    // Must precede the comparison: the undefined length is the largest 32-bit value and would pass
    // as plenty.
    if (bytes == DCM_UndefinedLength)
        return Status::Failure(StatusCode::Unreadable, "its uncompressed pixel data has no length");
    // A longer element passes, for padding or further frames.
    if (bytes < needed)
        return Status::Failure(StatusCode::Unreadable,
                               StringPrintf("its pixel data holds %u bytes, %llu needed", bytes,
                                            static_cast<unsigned long long>(needed)));
    return Status::Ok();
}
