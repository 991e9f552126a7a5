#include "work/OrderedWork.h"

#include "work/WorkerCount.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
const int32_t kLongestRun = 64;
const int32_t kRunsPerWorker = 8;
}  // namespace

void RunInOrder(int32_t count, int32_t workers, const std::function<void(int32_t worker, int32_t item)>& work,
                const std::function<bool(int32_t item)>& consume)
{
    const int32_t threads = WorkerCount(count, workers);
    if (threads == 1) {
        for (int32_t item = 0; item < count; ++item) {
            work(0, item);
            if (!consume(item))
                return;
        }
        return;
    }

    // Workers take runs of consecutive items, so that a tree of thousands of small files costs
    // a few hand-offs per worker rather than one lock, one wake-up and one context switch per
    // file; runs stay short enough (8 per worker and more) that no worker is left with a long
    // tail while the others idle.
    const int32_t run = std::max<int32_t>(1, std::min<int32_t>(kLongestRun, count / (threads * kRunsPerWorker)));
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<bool> done(static_cast<size_t>(count), false);  // guarded by mutex
    int32_t awaited = -1;                                       // the item consume waits for; guarded by mutex
    std::atomic<int32_t> next{0};
    std::atomic<bool> stop{false};
    auto worker = [&](int32_t self) {
        while (!stop.load()) {
            const int32_t first = next.fetch_add(run);
            if (first >= count)
                return;
            const int32_t end = std::min(count, first + run);
            for (int32_t item = first; item < end; ++item)
                work(self, item);
            bool wake = false;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                for (int32_t item = first; item < end; ++item)
                    done[static_cast<size_t>(item)] = true;
                wake = awaited >= first && awaited < end;
            }
            if (wake)
                finished.notify_one();
        }
    };
    std::vector<std::thread> pool;
    for (int32_t self = 0; self < threads; ++self) {
        // A thread the system refuses (no memory for its stack, a process limit) is done
        // without: the others, or this thread alone, take its items.
        try {
            pool.emplace_back(worker, self);
        } catch (const std::system_error&) {
            break;
        }
    }
    if (pool.empty()) {
        RunInOrder(count, 1, work, consume);
        return;
    }

    for (int32_t item = 0; item < count; ++item) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            awaited = item;
            finished.wait(lock, [&] { return done[static_cast<size_t>(item)]; });
            awaited = -1;
        }
        if (!consume(item)) {
            stop.store(true);
            break;
        }
    }
    for (std::thread& thread : pool)
        thread.join();
}
