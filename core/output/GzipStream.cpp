#include "output/GzipStream.h"

#include "work/WorkerCount.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace {
// Deflate looks back at most 32 KiB: what a block takes from the one before it.
const size_t kHistoryBytes = size_t{1} << 15;

// Room for a block's deflated bytes: ISA-L falls back to stored blocks (5 bytes each, at most
// 64 KiB apart) on bytes that do not compress; more is taken only should it ever need it.
const size_t kOutputBytes = GzipStream::kBlockBytes + GzipStream::kBlockBytes / 8 + 4096;

// ISA-L's suggested working memory per level.
const uint32_t kLevelBufferBytes[] = {ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT,
                                      ISAL_DEF_LVL3_DEFAULT};

// A gzip header as zlib writes it: deflate, no name, no time, no extra flags, made on Unix.
const unsigned char kHeader[] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
// The last deflate block: final, fixed codes, holding nothing but its end code.
const unsigned char kFinalBlock[] = {0x03, 0x00};

void PutLittleEndian32(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}
}  // namespace

struct GzipStream::Block {
    std::unique_ptr<unsigned char[]> input;  // history bytes, then size bytes of the stream
    size_t history = 0;
    size_t size = 0;
    std::vector<unsigned char> output;
    size_t outputBytes = 0;
    uint32_t crc = 0;
    // With mutex_ held once workers run.
    bool done = false;
    bool failed = false;
};

struct GzipStream::Deflater {
    isal_zstream stream;
    std::unique_ptr<unsigned char[]> levelBuffer;
};

std::unique_ptr<GzipStream::Block> GzipStream::NewBlock()
{
    std::unique_ptr<Block> block(new (std::nothrow) Block());
    if (!block)
        return nullptr;
    block->input.reset(new (std::nothrow) unsigned char[kHistoryBytes + kBlockBytes]);
    if (!block->input)
        return nullptr;
    try {
        block->output.resize(kOutputBytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return block;
}

std::unique_ptr<GzipStream::Deflater> GzipStream::NewDeflater() const
{
    std::unique_ptr<Deflater> deflater(new (std::nothrow) Deflater());
    if (!deflater)
        return nullptr;
    // Level 0 takes none.
    if (kLevelBufferBytes[level_] > 0) {
        deflater->levelBuffer.reset(new (std::nothrow) unsigned char[kLevelBufferBytes[level_]]);
        if (!deflater->levelBuffer)
            return nullptr;
    }
    return deflater;
}

GzipStream::GzipStream(OutputFile& file, int level, int32_t workers, Status outOfMemory)
    : file_(file),
      level_(std::clamp(level, kGzipLevelMin, kGzipLevelMax)),
      workers_(workers > 0 ? workers : CoreCount()),
      outOfMemory_(std::move(outOfMemory))
{
}

GzipStream::~GzipStream()
{
    Stop();
}

Status GzipStream::Fail(Status failure)
{
    failure_ = failure;
    return failure;
}

GzipStream::Block& GzipStream::BlockOf(uint64_t number) const
{
    return *ring_[number % ring_.size()];
}

Status GzipStream::Start()
{
    try {
        ring_.resize(2 * static_cast<size_t>(workers_));
        deflaters_.resize(static_cast<size_t>(workers_));
    } catch (const std::bad_alloc&) {
        return Fail(outOfMemory_);
    }
    deflaters_[0] = NewDeflater();
    ring_[0] = NewBlock();
    if (!deflaters_[0] || !ring_[0])
        return Fail(outOfMemory_);
    const Status written = file_.Write(kHeader, sizeof kHeader);
    return written.ok() ? written : Fail(written);
}

bool GzipStream::Deflate(Deflater& deflater, Block& block)
{
    isal_zstream& stream = deflater.stream;
    isal_deflate_init(&stream);
    stream.level = static_cast<uint32_t>(level_);
    stream.level_buf = deflater.levelBuffer.get();
    stream.level_buf_size = kLevelBufferBytes[level_];
    stream.gzip_flag = IGZIP_DEFLATE;
    stream.flush = SYNC_FLUSH;
    stream.end_of_stream = 0;
    if (block.history > 0 &&
        isal_deflate_set_dict(&stream, block.input.get(), static_cast<uint32_t>(block.history)) != COMP_OK)
        return false;
    unsigned char* bytes = block.input.get() + block.history;
    block.crc = crc32_gzip_refl(0, bytes, block.size);
    stream.next_in = bytes;
    stream.avail_in = static_cast<uint32_t>(block.size);
    size_t produced = 0;
    for (;;) {
        if (produced == block.output.size()) {
            try {
                block.output.resize(2 * block.output.size());
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        stream.next_out = block.output.data() + produced;
        stream.avail_out = static_cast<uint32_t>(block.output.size() - produced);
        if (isal_deflate(&stream) != COMP_OK)
            return false;
        produced = block.output.size() - stream.avail_out;
        // The sync flush is complete once all input is taken and the output did not fill up.
        if (stream.avail_in == 0 && (stream.avail_out > 0 || stream.internal_state.state == ZSTATE_NEW_HDR))
            break;
    }
    block.outputBytes = produced;
    return true;
}

Status GzipStream::Write(const void* bytes, size_t count)
{
    if (!failure_.ok())
        return failure_;
    const unsigned char* next = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        if (BlockOf(filling_).size == kBlockBytes) {
            const Status submitted = Submit(false);
            if (!submitted.ok())
                return submitted;
        }
        Block& block = BlockOf(filling_);
        const size_t part = std::min(kBlockBytes - block.size, count);
        std::memcpy(block.input.get() + block.history + block.size, next, part);
        block.size += part;
        totalBytes_ += part;
        next += part;
        count -= part;
    }
    return Status::Ok();
}

bool GzipStream::StartWorkers()
{
    // A deflater or a thread the system refuses is done without: the workers that started
    // take every block, or, with none, the caller deflates each itself.
    for (int32_t worker = 0; worker < workers_; ++worker) {
        if (!deflaters_[worker])
            deflaters_[worker] = NewDeflater();
        if (!deflaters_[worker])
            break;
        try {
            threads_.emplace_back(&GzipStream::Work, this, worker);
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    return !threads_.empty();
}

Status GzipStream::Submit(bool last)
{
    // One core gains nothing from a worker; a stream of one block is not worth starting any.
    if (!last && !workersTried_) {
        workersTried_ = true;
        if (workers_ > 1)
            StartWorkers();
    }
    Block& block = BlockOf(filling_);
    if (threads_.empty()) {
        block.failed = !Deflate(*deflaters_[0], block);
        block.done = true;
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        block.done = false;
        ++submitted_;
        queued_.notify_one();
    }
    ++filling_;
    // The next block takes the place of block filling_ - ring size, which must be written first.
    const uint64_t places = ring_.size();
    const Status written = WriteDeflated(filling_ + 1 > places ? filling_ + 1 - places : 0);
    if (!written.ok() || last)
        return written;

    std::unique_ptr<Block>& place = ring_[filling_ % places];
    if (!place) {
        place = NewBlock();
        if (!place)
            return Fail(outOfMemory_);
    }
    const Block& previous = BlockOf(filling_ - 1);
    place->history = std::min(kHistoryBytes, previous.size);
    std::memcpy(place->input.get(), previous.input.get() + previous.history + previous.size - place->history,
                place->history);
    place->size = 0;
    place->done = false;
    return Status::Ok();
}

Status GzipStream::WriteDeflated(uint64_t waitUntil)
{
    while (written_ < filling_) {
        Block& block = BlockOf(written_);
        if (!threads_.empty()) {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!block.done && written_ >= waitUntil)
                break;
            deflated_.wait(lock, [&block] { return block.done; });
        }
        if (block.failed)
            return Fail(outOfMemory_);
        const Status written = file_.Write(block.output.data(), block.outputBytes);
        if (!written.ok())
            return Fail(written);
        crc_ = static_cast<uint32_t>(crc32_combine(crc_, block.crc, static_cast<z_off_t>(block.size)));
        ++written_;
    }
    return Status::Ok();
}

void GzipStream::Work(int worker)
{
    Deflater& deflater = *deflaters_[worker];
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || taken_ < submitted_; });
        if (stopping_)
            return;
        Block& block = BlockOf(taken_++);
        lock.unlock();
        const bool deflated = Deflate(deflater, block);
        lock.lock();
        block.failed = !deflated;
        block.done = true;
        deflated_.notify_all();
    }
}

void GzipStream::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

Status GzipStream::Finish()
{
    if (!failure_.ok())
        return failure_;
    if (BlockOf(filling_).size > 0) {
        const Status submitted = Submit(true);
        if (!submitted.ok())
            return submitted;
    }
    const Status written = WriteDeflated(filling_);
    if (!written.ok())
        return written;
    Stop();
    unsigned char trailer[sizeof kFinalBlock + 8];
    std::memcpy(trailer, kFinalBlock, sizeof kFinalBlock);
    PutLittleEndian32(trailer + sizeof kFinalBlock, crc_);
    PutLittleEndian32(trailer + sizeof kFinalBlock + 4, static_cast<uint32_t>(totalBytes_));
    const Status ended = file_.Write(trailer, sizeof trailer);
    return ended.ok() ? ended : Fail(ended);
}
