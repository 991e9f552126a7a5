/*
 * Spreads items over threads while the caller consumes the results in ascending order. Workers
 * draw item numbers from a shared counter and mark each finished item under a mutex; the caller
 * sleeps until the item it needs next is marked. When consume refuses, a stop flag keeps workers
 * from drawing more. The threads are joined before returning because they use this call's local
 * variables.
 */
#include "work/OrderedWork.h"

#include "work/WorkerCount.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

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

    std::mutex mutex;
    std::condition_variable finished;
    std::vector<bool> done(static_cast<size_t>(count), false);  // guarded by mutex
    std::atomic<int32_t> next{0};
    std::atomic<bool> stop{false};
    auto worker = [&](int32_t self) {
        while (!stop.load()) {
            const int32_t item = next.fetch_add(1);
            if (item >= count)
                return;
            work(self, item);
            {
                // The lock makes the work's results visible to the consumer, and it is needed even
                // for different items, since vector<bool> packs neighbouring flags into shared
                // storage.
                const std::lock_guard<std::mutex> lock(mutex);
                done[static_cast<size_t>(item)] = true;
            }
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
        // No worker has drawn an item yet, so the serial run can start from item 0.
        RunInOrder(count, 1, work, consume);
        return;
    }

    for (int32_t item = 0; item < count; ++item) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            finished.wait(lock, [&] { return done[static_cast<size_t>(item)]; });
        }
        if (!consume(item)) {
            stop.store(true);
            break;
        }
    }
    for (std::thread& thread : pool)
        thread.join();
}
