#include "dicom/ZeroRunStream.h"

#include "dicom/PositionedFileStream.h"
#include "toolkit/ToolkitLog.h"

#include <dcmtk/dcmdata/dcerror.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrma.h>

#include <algorithm>
#include <memory>

namespace {
constexpr uint64_t kElementBytes = 8;

// The file as the toolkit sees it: byte for byte, except that once the toolkit reaches the
// end of the run's first kZeroElementsRead elements, the rest of the run is left out (when
// RepeatToolkitLogElement tells the skipped elements' lines).
class ZeroRunProducer : public DcmProducer {
public:
    ZeroRunProducer(std::shared_ptr<const PositionedFile> file, const ZeroElementRun& run)
        : file_(std::move(file)),
          run_(run),
          cut_(run.start + kZeroElementsRead * kElementBytes),
          status_(file_->status()),
          size_(file_->size())
    {
    }

    OFBool good() const override { return status_.good(); }
    OFCondition status() const override { return status_; }
    OFBool eos() override
    {
        Arrive(0);
        return !good() || position_ >= Size();
    }
    offile_off_t avail() override
    {
        Arrive(0);
        return good() ? static_cast<offile_off_t>(Size() - position_) : 0;
    }

    offile_off_t read(void* buffer, offile_off_t length) override
    {
        if (!good() || buffer == nullptr || length <= 0)
            return 0;
        Arrive(static_cast<uint64_t>(length));
        const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(length), Size() - position_);
        uint64_t got = 0;
        while (got < count) {
            // A piece never crosses the cut, where the file's bytes stop running on.
            const uint64_t at = position_ + got;
            const uint64_t piece = at < cut_ ? std::min(count - got, cut_ - at) : count - got;
            const uint64_t read = file_->Read(static_cast<char*>(buffer) + got, piece, Real(at));
            got += read;
            if (read < piece)
                break;
        }
        position_ += got;
        return static_cast<offile_off_t>(got);
    }

    offile_off_t skip(offile_off_t length) override
    {
        if (!good() || length <= 0)
            return 0;
        Arrive(static_cast<uint64_t>(length));
        const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(length), Size() - position_);
        position_ += count;
        return static_cast<offile_off_t>(count);
    }

    void putback(offile_off_t count) override
    {
        if (!good() || count <= 0)
            return;
        if (static_cast<uint64_t>(count) > position_)
            status_ = EC_PutbackFailed;
        else
            position_ -= static_cast<uint64_t>(count);
    }

    // Where the stream's position lies in the file.
    uint64_t Real(uint64_t position) const { return position < cut_ ? position : position + gap_; }
    uint64_t Position() const { return position_; }

private:
    uint64_t Size() const { return size_ - gap_; }

    // Before the toolkit looks at or reads length bytes from position_ on: marks each element
    // of the run it begins, and at the cut decides whether the rest of the run is skipped.
    void Arrive(uint64_t length)
    {
        if (decided_)
            return;
        if (position_ >= run_.start && position_ < cut_ && (position_ - run_.start) % kElementBytes == 0) {
            const uint64_t element = (position_ - run_.start) / kElementBytes;
            if (element + 1 > marked_) {
                MarkToolkitLogElement();
                marked_ = element + 1;
            }
        }
        if (position_ == cut_ && marked_ == kZeroElementsRead) {
            decided_ = true;
            const uint64_t skipped = run_.elements - kZeroElementsRead;
            if (RepeatToolkitLogElement(skipped))
                gap_ = skipped * kElementBytes;
        } else if (position_ + length > cut_) {
            decided_ = true;  // not reached element by element: read as it is
        }
    }

    const std::shared_ptr<const PositionedFile> file_;
    const ZeroElementRun run_;
    const uint64_t cut_;
    OFCondition status_;
    const uint64_t size_;
    uint64_t position_ = 0;
    uint64_t gap_ = 0;
    uint64_t marked_ = 0;  // elements of the run marked so far
    bool decided_ = false;
};

class ZeroRunStream : public DcmInputStream {
public:
    ZeroRunStream(const std::shared_ptr<const PositionedFile>& file, const ZeroElementRun& run)
        : DcmInputStream(&producer_), producer_(file, run), file_(file)  // the base only keeps the pointer
    {
    }

    // Values the toolkit leaves in the file (longer than it reads at once) are read later
    // from the file itself, at their offset there.
    DcmInputStreamFactory* newFactory() const override
    {
        return NewPositionedFileStreamFactory(file_, producer_.Real(producer_.Position()));
    }

private:
    ZeroRunProducer producer_;
    std::shared_ptr<const PositionedFile> file_;
};
}  // namespace

OFCondition LoadSkippingZeroRun(DcmFileFormat& file, std::shared_ptr<const PositionedFile> source,
                                const ZeroElementRun& run)
{
    ZeroRunStream stream(source, run);
    OFCondition status = stream.status();
    if (status.good())
        status = file.clear();
    if (status.good()) {
        file.transferInit();
        status = file.read(stream);
        file.transferEnd();
    }
    return status;
}
