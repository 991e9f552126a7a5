/*
 * Checks that RunInOrder works on items with several workers yet hands them to the consumer one
 * after another in index order. The tests record what the two callbacks see, then cover an early
 * stop, the grouping of small items, the number of workers, and a process that can start no more
 * threads. The core count test changes the calling thread's affinity and must put it back for the
 * tests that follow.
 */
#include "work/OrderedWork.h"
#include "work/WorkerCount.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

TEST(OrderedWork, EveryItemIsWorkedOnceAndConsumedInOrderAfterItsWork)
{
    for (const int32_t workers : {1, 2, 7}) {
        SCOPED_TRACE(workers);
        constexpr int32_t kCount = 200;
        // Plain ints are enough here: an element is written by the worker of its item and read
        // only after that work is done.
        std::vector<int> worked(kCount, 0);
        std::vector<int32_t> consumed;
        std::atomic<int32_t> highestWorker{0};
        RunInOrder(
            kCount, workers,
            [&](int32_t worker, int32_t item) {
                worked[item] += 1;
                if (worker > highestWorker.load())
                    highestWorker.store(worker);
            },
            [&](int32_t item) {
                EXPECT_EQ(worked[item], 1);  // its work is done and seen
                consumed.push_back(item);
                return true;
            });
        EXPECT_EQ(worked, std::vector<int>(kCount, 1));
        ASSERT_EQ(consumed.size(), size_t{kCount});
        for (int32_t item = 0; item < kCount; ++item)
            EXPECT_EQ(consumed[item], item);
        // Worker numbers start at 0, so the highest must stay below the count that WorkerCount
        // gives for the same arguments.
        EXPECT_LT(highestWorker.load(), WorkerCount(kCount, workers));
    }
}

TEST(OrderedWork, StopsTakingItemsWhenConsumeSaysSo)
{
    for (const int32_t workers : {1, 3}) {
        SCOPED_TRACE(workers);
        std::atomic<int32_t> worked{0};
        int32_t consumed = 0;
        RunInOrder(
            1000, workers, [&](int32_t, int32_t) { worked.fetch_add(1); },
            [&](int32_t item) {
                ++consumed;
                return item < 4;
            });
        // Items 0 to 3 return true and item 4 returns false; the refusing call counts too, which
        // makes five.
        EXPECT_EQ(consumed, 5);
        // On the calling thread alone nothing runs ahead; workers may have been ahead by a few.
        if (workers == 1) {
            EXPECT_EQ(worked.load(), 5);
        }
    }
}

// Thousands of small items are handed over in runs of consecutive ones, not one by one.
TEST(OrderedWork, HandsManySmallItemsOverInRuns)
{
    constexpr int32_t kCount = 10000;
    std::vector<int32_t> workerOf(kCount, -1);
    RunInOrder(
        kCount, 4, [&](int32_t worker, int32_t item) { workerOf[item] = worker; }, [](int32_t) { return true; });
    int32_t changes = 0;
    for (int32_t item = 1; item < kCount; ++item)
        changes += workerOf[item] != workerOf[item - 1] ? 1 : 0;
    // 10000 / 32 allows 312 changes of worker, so a run averages about 32 items or more. Handing
    // items over singly could come near 9999 changes. One worker taking everything gives 0 and
    // passes as well.
    EXPECT_LE(changes, kCount / 32);
}

TEST(OrderedWork, CountsWorkers)
{
    // The count is the smaller of items and workers asked for, but at least 1, even with no items.
    EXPECT_EQ(WorkerCount(10, 3), 3);
    EXPECT_EQ(WorkerCount(2, 8), 2);
    EXPECT_EQ(WorkerCount(0, 4), 1);
    EXPECT_GE(WorkerCount(100), 1);
}

TEST(OrderedWork, CountsTheCoresTheProcessMayRunOn)
{
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int first = 0;
    // Core 0 may be outside the allowed set, so the first allowed core is looked up; confining the
    // thread to a forbidden one would fail.
    while (!CPU_ISSET(first, &saved))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // Both counts are taken while confined and compared only after the saved mask is back.
    const int32_t confined = CoreCount();
    const int32_t workers = WorkerCount(100);
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(confined, 1);
    EXPECT_EQ(workers, 1);
    EXPECT_EQ(CoreCount(), CPU_COUNT(&saved));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
// In a child whose address space has no room for another thread's stack: every item is still
// worked on and consumed in order, on the calling thread.
void RunWithoutRoomForThreads()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    unsigned long kib = 0;
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmSize: %lu kB", &kib) == 1)
            break;
    if (status != nullptr)
        std::fclose(status);
    // The limit covers all address space already in use, so it is built on the current size: 10000
    // kB would give (10000 + 2048) * 1024 = 12337152 bytes.
    const rlim_t bytes = (kib + 2048) * 1024;  // 2 MiB more: less than one thread stack
    const rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
    std::vector<int32_t> consumed;
    RunInOrder(
        50, 4, [](int32_t, int32_t) {},
        [&consumed](int32_t item) {
            consumed.push_back(item);
            return true;
        });
    // The size is tested first, so the loop never indexes past the end of a short list.
    bool inOrder = consumed.size() == 50;
    for (int32_t item = 0; inOrder && item < 50; ++item)
        inOrder = consumed[static_cast<size_t>(item)] == item;
    std::exit(inOrder ? 0 : 1);
}
}  // namespace

TEST(OrderedWork, GoesOnWithoutTheThreadsTheSystemRefuses)
{
    // The limit stays for the life of a process, so it is set in a child, whose exit status
    // carries the result.
    EXPECT_EXIT(RunWithoutRoomForThreads(), ::testing::ExitedWithCode(0), "");
}
#endif
