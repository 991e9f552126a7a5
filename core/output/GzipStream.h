#pragma once

#include "output/OutputFile.h"
#include "report/Status.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The compression levels a GzipStream takes: ISA-L's igzip levels, 0 the fastest, 3 the most
// thorough. Level 3 is the one that stays near zlib's level 6 (gzip's and pigz's default) on
// every kind of volume tried: within 2 % on CT-like data (noise over smooth regions) and on a
// periodic ramp, where levels 1 and 2 write 30 times as much; at 0.6 to 0.9 GB/s a core, 25
// times zlib's speed on the CT-like data.
constexpr int kGzipLevelMin = 0;
constexpr int kGzipLevelMax = 3;
constexpr int kGzipLevelDefault = 3;

// A gzip file (RFC 1952, one member, as gzip and zlib write it) deflated on several threads,
// as pigz does: the bytes are cut into blocks of kBlockBytes, each deflated by a worker with the
// 32 KiB before it as its dictionary (so the cut costs almost no compression) and ended on a
// byte boundary by a sync flush (an empty stored block), so that the blocks concatenate into one
// deflate stream; the CRC-32 of each block is combined in order. Every gzip reader reads it
// (zlib's inflate in one pass, gzip, nibabel); the bytes differ from zlib's.
//
// The thread that writes is the one that calls Write: it copies the bytes into the block being
// filled, hands full blocks to the workers and writes deflated ones to the file in order. At
// most 2 x workers blocks exist at once (each kBlockBytes in and about as much out), so memory
// stays bounded whatever the file's size. A stream of one block is deflated on the calling
// thread and starts no worker; so is every block where the system refuses every thread.
//
// The stream writes into file, which must be open and outlive it; Finish ends the stream (the
// file itself is finished by its owner). A failure of the file is returned as the file reports
// it; memory that cannot be had as outOfMemory, the caller's words for it.
class GzipStream {
public:
    static constexpr size_t kBlockBytes = size_t{1} << 18;

    // level is clamped into kGzipLevelMin .. kGzipLevelMax; workers 0 or less: a thread per
    // core this process may run on (CoreCount).
    GzipStream(OutputFile& file, int level, int32_t workers, Status outOfMemory);
    ~GzipStream();
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    // Takes the blocks' memory and writes the gzip header.
    Status Start();
    Status Write(const void* bytes, size_t count);
    // Deflates what is left, ends the deflate stream and writes the trailer (CRC-32, size).
    Status Finish();

private:
    struct Block;
    struct Deflater;

    static std::unique_ptr<Block> NewBlock();
    std::unique_ptr<Deflater> NewDeflater() const;
    Block& BlockOf(uint64_t number) const;
    bool Deflate(Deflater& deflater, Block& block);
    // Hands the block being filled to the workers (or deflates it here) and, unless it is the
    // last, starts the next.
    Status Submit(bool last);
    // Writes the deflated blocks in order, waiting for each below waitUntil, then those done.
    Status WriteDeflated(uint64_t waitUntil);
    bool StartWorkers();
    void Work(int worker);
    void Stop();
    Status Fail(Status failure);

    OutputFile& file_;
    const int level_;
    const int32_t workers_;
    const Status outOfMemory_;
    std::vector<std::unique_ptr<Block>> ring_;
    std::vector<std::unique_ptr<Deflater>> deflaters_;  // one per worker, the first also the caller's
    std::vector<std::thread> threads_;
    bool workersTried_ = false;

    uint64_t filling_ = 0;  // the block Write copies into
    uint64_t written_ = 0;  // blocks 0 .. written_ - 1 are in the file
    uint32_t crc_ = 0;
    uint64_t totalBytes_ = 0;
    Status failure_;

    std::mutex mutex_;
    std::condition_variable queued_;    // a block was handed to the workers, or Stop
    std::condition_variable deflated_;  // a worker finished a block
    uint64_t submitted_ = 0;            // blocks 0 .. submitted_ - 1 are handed over
    uint64_t taken_ = 0;                // blocks 0 .. taken_ - 1 are taken by a worker
    bool stopping_ = false;
};
