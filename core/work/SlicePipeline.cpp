#include "work/SlicePipeline.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

namespace {
// The writing, on the consuming thread, is the one part no other thread can share; with a
// worker per core, the workers would take the consumer's core from it in turns and the file
// would be written at a fraction of its pace. Less priority for the workers lets the consumer
// run whenever it can, the workers filling the rest. Linux gives each thread a nice value of
// its own; where it cannot be had the worker simply keeps its priority.
void LowerThisThreadsPriority()
{
    const int kNiceIncrease = 10;
    const int kLowestPriority = 19;
    const id_t thread = static_cast<id_t>(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        (void)setpriority(PRIO_PROCESS, thread, std::min(nice + kNiceIncrease, kLowestPriority));
}
}  // namespace

SlicePipeline::SlicePipeline(int32_t count, size_t sliceBytes, int workers, Compute compute)
    : count_(count),
      sliceBytes_(sliceBytes),
      workers_(workers < 1 ? 1 : workers),
      ringSize_(2 * workers_ + 2),
      compute_(std::move(compute))
{
}

SlicePipeline::~SlicePipeline()
{
    Stop();
}

bool SlicePipeline::Start()
{
    ring_.reset(new (std::nothrow) unsigned char[static_cast<size_t>(ringSize_) * sliceBytes_]);
    if (!ring_)
        return false;
    try {
        readySlice_.assign(static_cast<size_t>(ringSize_), -1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A thread the system refuses (a process or pids limit, no memory for its stack) is done
    // without: the others take its slices, or, with none, the consumer computes each itself.
    for (int worker = 0; worker < workers_; ++worker) {
        try {
            threads_.emplace_back(&SlicePipeline::Work, this, worker);
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    return true;
}

const unsigned char* SlicePipeline::Wait(int32_t slice)
{
    if (threads_.empty()) {
        unsigned char* const bytes[2] = {BufferOf(slice), BufferOf(slice)};
        compute_(0, slice, 1, bytes);
        return BufferOf(slice);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    const size_t place = static_cast<size_t>(slice % ringSize_);
    sliceReady_.wait(lock, [&] { return readySlice_[place] == slice; });
    return BufferOf(slice);
}

void SlicePipeline::Release(int32_t slice)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        readySlice_[static_cast<size_t>(slice % ringSize_)] = -1;
        released_ = slice + 1;
    }
    // One place is free, so one slice more may start: one worker is enough (a worker not
    // waiting takes it anyway, as each looks before it waits).
    placeFreed_.notify_one();
}

void SlicePipeline::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    placeFreed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

void SlicePipeline::Work(int worker)
{
    LowerThisThreadsPriority();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        placeFreed_.wait(lock, [&] { return stopping_ || nextToCompute_ >= count_ || CanStart(nextToCompute_); });
        if (stopping_ || nextToCompute_ >= count_)
            return;
        const int32_t first = nextToCompute_;
        const int32_t count = CanStart(first + 1) ? 2 : 1;
        nextToCompute_ += count;
        lock.unlock();
        unsigned char* const bytes[2] = {BufferOf(first), BufferOf(first + count - 1)};
        compute_(worker, first, count, bytes);
        lock.lock();
        for (int32_t slice = first; slice < first + count; ++slice)
            readySlice_[static_cast<size_t>(slice % ringSize_)] = slice;
        sliceReady_.notify_one();
    }
}

bool SlicePipeline::CanStart(int32_t slice) const
{
    // A slice may start once the one ringSize_ places before it has been released.
    return slice < count_ && slice < released_ + ringSize_;
}

unsigned char* SlicePipeline::BufferOf(int32_t slice) const
{
    return ring_.get() + static_cast<size_t>(slice % ringSize_) * sliceBytes_;
}
