#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Computes the slices 0 .. count - 1 of an output on a small pool of threads while the
// thread that made the pipeline consumes them in order: it writes slice i while the workers
// compute the next ones. It computes none itself: with a worker per core it would only take
// slices from workers just woken for them, and the writing, which no other thread can share,
// would wait meanwhile. For the same reason the workers run at a lower priority than the
// consumer (nice + 10).
//
// A worker takes two consecutive slices at once when both are free to start, so that one
// computation can make both from what it reads once (neighbouring output slices lie between
// the same source slices). Memory is bounded: at most 2 workers + 2 slices exist at once (one
// being consumed, the others computed or being computed), each of sliceBytes bytes.
//
// The consumer calls Wait(i) for i = 0, 1, ... in order and Release(i) when done with it.
// Stop() (also run by the destructor) lets each worker finish the slice it is on and joins
// them, so a consumer that fails or is cancelled ends the work within one slice.
class SlicePipeline {
public:
    // Fills the sliceBytes bytes of count (1 or 2) slices from first on: bytes[j] are slice
    // first + j's. worker names the pool's thread (0 .. workers - 1), so that each can use
    // scratch memory of its own. Called on several threads at once, each slice exactly once,
    // in no fixed order.
    using Compute = std::function<void(int worker, int32_t first, int32_t count, unsigned char* const* bytes)>;

    SlicePipeline(int32_t count, size_t sliceBytes, int workers, Compute compute);
    ~SlicePipeline();
    SlicePipeline(const SlicePipeline&) = delete;
    SlicePipeline& operator=(const SlicePipeline&) = delete;

    // Takes the slices' memory and starts the workers, as many as the system lets it start;
    // false (nothing running) when the memory cannot be had. With no worker at all, Wait
    // computes each slice on the consumer's thread (as worker 0).
    bool Start();
    // The bytes of slice (the one after the last released), once computed; valid until
    // Release(slice).
    const unsigned char* Wait(int32_t slice);
    void Release(int32_t slice);
    void Stop();

private:
    void Work(int worker);
    bool CanStart(int32_t slice) const;  // with mutex_ held
    unsigned char* BufferOf(int32_t slice) const;

    const int32_t count_;
    const size_t sliceBytes_;
    const int workers_;
    const int ringSize_;
    const Compute compute_;
    std::unique_ptr<unsigned char[]> ring_;
    std::vector<int32_t> readySlice_;  // per ring place: the slice it holds once computed, else -1
    std::vector<std::thread> threads_;

    std::mutex mutex_;
    std::condition_variable sliceReady_;   // a worker finished a slice
    std::condition_variable placeFreed_;   // the consumer released a slice, or Stop
    int32_t nextToCompute_ = 0;
    int32_t released_ = 0;  // slices 0 .. released_ - 1 are consumed
    bool stopping_ = false;
};
