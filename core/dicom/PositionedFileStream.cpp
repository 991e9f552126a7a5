/*
 * Opens a file once and serves positioned reads from that one descriptor, to the toolkit's parser
 * among others. A PositionedFile keeps the descriptor, the file's facts and its first 16 KiB; a
 * producer adds a read position and a window for small reads, and a stream wraps the producer for
 * the toolkit. Values left in the file are represented by factories holding a shared pointer and
 * an offset, so the descriptor stays open until the last stream or factory is gone. A failed open
 * is kept as a status, which must be checked before reading.
 */
#include "dicom/PositionedFileStream.h"

#include <dcmtk/dcmdata/dcerror.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrma.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

PositionedFile::PositionedFile(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here; with it the open
    // returns at once and regular_ then tells that it is no ordinary file.
    descriptor_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A regular file another process holds a lease on refuses a non-blocking open; a blocking
    // one waits until the lease is given up, as any reader of the file would.
    if (descriptor_ < 0 && (errno == EWOULDBLOCK || errno == EAGAIN))
        descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (descriptor_ < 0 || fstat(descriptor_, &status) != 0) {
        // The constructor still completes, so when only fstat failed the destructor closes the
        // descriptor.
        status_ = makeOFCondition(OFM_dcmdata, 18, OF_error, std::strerror(errno));
        return;
    }
    regular_ = S_ISREG(status.st_mode);
    size_ = static_cast<uint64_t>(status.st_size);
    // Nanoseconds since the epoch: 2 s and 5 ns become 2000000005.
    modified_ = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity_ = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    const uint64_t kHeadBytes = 16 << 10;
    if (regular_ && size_ > 0) {
        const uint64_t wanted = std::min(kHeadBytes, size_);
        // The head only saves later reads, so a failed allocation is no error: with headBytes_ at
        // 0, Read goes to the file.
        head_.reset(new (std::nothrow) char[wanted]);
        if (head_)
            headBytes_ = ReadFromFile(head_.get(), wanted, 0);
    }
}

PositionedFile::~PositionedFile()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

// Serves a range from the head only when it lies there whole. With 16384 bytes held, 384 bytes at
// 16000 are copied from memory, while 385 are read entirely from the file. The length is compared
// with a difference because offset + length could wrap.
uint64_t PositionedFile::Read(void* into, uint64_t length, uint64_t offset) const
{
    if (headBytes_ > 0 && offset <= headBytes_ && length <= headBytes_ - offset) {
        std::memcpy(into, head_.get() + offset, length);
        return length;
    }
    return ReadFromFile(static_cast<char*>(into), length, offset);
}

// Loops because pread may return fewer bytes than asked. End of file and a read error both end in
// a short count, so callers must compare it with the length. pread leaves the descriptor's own
// position alone, so streams sharing it do not disturb one another.
uint64_t PositionedFile::ReadFromFile(char* bytes, uint64_t length, uint64_t offset) const
{
    uint64_t got = 0;
    while (got < length) {
        const ssize_t read = pread(descriptor_, bytes + got, length - got, static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<uint64_t>(read);
    }
    return got;
}

namespace {
// The file's bytes, its small reads served from a window of it read at once. Where a read
// comes short (the file shrank since it was opened), the file ends there.
class PositionedProducer : public DcmProducer {
public:
    // The file must not be null. status_ and end_ are taken from file_, the parameter being
    // already moved from, which works because file_ is declared before them.
    explicit PositionedProducer(std::shared_ptr<const PositionedFile> file)
        : file_(std::move(file)), status_(file_->status()), end_(file_->size())
    {
    }

    OFBool good() const override { return status_.good(); }
    OFCondition status() const override { return status_; }
    OFBool eos() override { return !good() || position_ >= end_; }
    offile_off_t avail() override { return good() ? static_cast<offile_off_t>(end_ - position_) : 0; }

    offile_off_t read(void* buffer, offile_off_t length) override
    {
        if (!good() || buffer == nullptr || length <= 0)
            return 0;
        const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(length), end_ - position_);
        char* into = static_cast<char*>(buffer);
        uint64_t got = 0;
        // A long read bypasses the window and leaves it as it was, still valid for its own range.
        if (count >= kWindowBytes) {
            got = file_->Read(into, count, position_);
            if (got < count)
                end_ = position_ + got;
        } else {
            // A range only partly in the window refills it from the current position: with bytes 0
            // to 16383 held, 500 bytes at 16000 would end at 16500, so the window restarts at
            // 16000. As count is below the window size, one fill is enough.
            if (position_ < windowStart_ || position_ + count > windowStart_ + windowBytes_)
                FillWindow();
            // Tested before subtracting, as the unsigned difference would wrap. After a fill, held
            // is less than count only if the file ended early.
            const uint64_t held = windowStart_ + windowBytes_ > position_ ? windowStart_ + windowBytes_ - position_ : 0;
            got = std::min(count, held);
            std::memcpy(into, window_.get() + (position_ - windowStart_), got);
        }
        position_ += got;
        return static_cast<offile_off_t>(got);
    }

    offile_off_t skip(offile_off_t length) override
    {
        if (!good() || length <= 0)
            return 0;
        // Moves the position without touching the file, stopping at the end; the count returned
        // may be less than asked.
        const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(length), end_ - position_);
        position_ += count;
        return static_cast<offile_off_t>(count);
    }

    void putback(offile_off_t count) override
    {
        if (!good() || count <= 0)
            return;
        // Going back before the start changes the status for good: every later read or skip then
        // returns 0.
        if (static_cast<uint64_t>(count) > position_)
            status_ = EC_PutbackFailed;
        else
            position_ -= static_cast<uint64_t>(count);
    }

private:
    // A slice's header fits in one window, and a value this long or longer is read straight
    // into its place.
    static constexpr uint64_t kWindowBytes = 16 << 10;

    void FillWindow()
    {
        if (!window_)
            window_.reset(new char[kWindowBytes]);
        windowStart_ = position_;
        const uint64_t wanted = std::min(kWindowBytes, end_ - position_);
        windowBytes_ = file_->Read(window_.get(), wanted, position_);
        // Lowering end_ makes eos() true once the bytes that did arrive are consumed, instead of
        // promising bytes the file no longer has.
        if (windowBytes_ < wanted)
            end_ = position_ + windowBytes_;
    }

    std::shared_ptr<const PositionedFile> file_;
    OFCondition status_;
    // Starts as the size at opening and only ever shrinks; position_ never exceeds it, which keeps
    // end_ - position_ from wrapping.
    uint64_t end_;
    uint64_t position_ = 0;
    std::unique_ptr<char[]> window_;
    uint64_t windowStart_ = 0;
    uint64_t windowBytes_ = 0;
};

class PositionedFileStream : public DcmInputStream {
public:
    explicit PositionedFileStream(std::shared_ptr<const PositionedFile> file)
        : DcmInputStream(&producer_), producer_(file), file_(std::move(file))  // the base only keeps the pointer
    {
    }

    DcmInputStreamFactory* newFactory() const override;

private:
    // Must stay declared before file_: the producer copies the shared pointer that file_ then
    // moves from.
    PositionedProducer producer_;
    std::shared_ptr<const PositionedFile> file_;
};

// A value left in the file, read later from the same descriptor at its offset.
class PositionedFileStreamFactory : public DcmInputStreamFactory {
public:
    PositionedFileStreamFactory(std::shared_ptr<const PositionedFile> file, uint64_t position)
        : file_(std::move(file)), position_(position)
    {
    }

    // Each call gives a new stream, owned by the caller, with its own position and window over the
    // shared file. The skip goes through the stream rather than its producer, so that tell() on it
    // also counts from the start of the file.
    DcmInputStream* create() const override
    {
        auto* stream = new PositionedFileStream(file_);
        stream->skip(static_cast<offile_off_t>(position_));
        return stream;
    }
    DcmInputStreamFactory* clone() const override { return new PositionedFileStreamFactory(file_, position_); }
    // The same identifier as the toolkit's own file factory, so it cannot tell the two apart;
    // LeftValueOffset uses a dynamic_cast for that.
    DcmInputStreamFactoryType ident() const override { return DFT_DcmInputFileStreamFactory; }
    uint64_t position() const { return position_; }

private:
    std::shared_ptr<const PositionedFile> file_;
    uint64_t position_;
};

// As the toolkit's file stream: none once a filter (a deflated dataset) reads through the
// producer, its values then read at once.
DcmInputStreamFactory* PositionedFileStream::newFactory() const
{
    if (currentProducer() != &producer_)
        return nullptr;
    // tell() is a file offset here because the stream begins at byte 0.
    return new PositionedFileStreamFactory(file_, static_cast<uint64_t>(tell()));
}
}  // namespace

// Gives the file offset of a value left unread by a factory of this kind, and nothing when the
// element has no factory or one of another type.
std::optional<uint64_t> LeftValueOffset(const DcmElement& element)
{
    const auto* left = dynamic_cast<const PositionedFileStreamFactory*>(element.getInputStream());
    if (left == nullptr)
        return std::nullopt;
    return left->position();
}

DcmInputStreamFactory* NewPositionedFileStreamFactory(std::shared_ptr<const PositionedFile> file, uint64_t offset)
{
    return new PositionedFileStreamFactory(std::move(file), offset);
}

std::unique_ptr<DcmInputStream> OpenPositionedFileStream(std::shared_ptr<const PositionedFile> file)
{
    return std::make_unique<PositionedFileStream>(std::move(file));
}

// The stream lives only for this call, yet values longer than DCM_MaxReadLength can be loaded
// afterwards, since their factories share ownership of the source. If the source failed to open,
// its status is returned and the previous contents of file are not cleared.
OFCondition LoadFilePositioned(DcmFileFormat& file, std::shared_ptr<const PositionedFile> source,
                               const DcmTagKey& stopBefore)
{
    PositionedFileStream stream(std::move(source));
    OFCondition status = stream.status();
    if (status.good())
        status = file.clear();
    if (status.good()) {
        // The toolkit's read must be bracketed by transferInit and transferEnd; the latter runs
        // even when the read fails.
        file.transferInit();
        status = file.readUntilTag(stream, EXS_Unknown, EGL_noChange, DCM_MaxReadLength, stopBefore);
        file.transferEnd();
    }
    return status;
}
