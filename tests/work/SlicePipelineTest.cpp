#include "work/SlicePipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {
const size_t kSliceBytes = 5;

// Slice i's bytes: i + 1, i + 2, ... so that a slice handed over in the wrong place shows.
unsigned char ByteOf(int32_t slice, size_t at)
{
    return static_cast<unsigned char>(slice + 1 + at);
}
}  // namespace

TEST(SlicePipeline, HandsEverySliceOverOnceInOrderWithFewInFlight)
{
    for (int workers : {1, 2, 5}) {
        const int32_t count = 41;
        std::vector<std::atomic<int>> computed(count);
        std::atomic<int32_t> consumed{0};
        std::atomic<bool> beyondRing{false};
        std::atomic<bool> workerOutOfRange{false};
        std::atomic<bool> badGroup{false};
        std::atomic<int> pairs{0};
        auto compute = [&](int worker, int32_t first, int32_t group, unsigned char* const* bytes) {
            if (group < 1 || group > 2)
                badGroup = true;
            pairs += group == 2;
            if (worker < 0 || worker >= workers)
                workerOutOfRange = true;
            for (int32_t j = 0; j < group && j < 2; ++j) {
                const int32_t slice = first + j;
                // At most 2 workers + 2 slices exist: this one may start only once the slice
                // that many places before it is consumed.
                if (slice >= consumed.load() + 2 * workers + 2 || slice >= count)
                    beyondRing = true;
                ++computed[static_cast<size_t>(slice)];
                for (size_t at = 0; at < kSliceBytes; ++at)
                    bytes[j][at] = ByteOf(slice, at);
            }
        };
        SlicePipeline pipeline(count, kSliceBytes, workers, compute);
        ASSERT_TRUE(pipeline.Start());
        for (int32_t slice = 0; slice < count; ++slice) {
            const unsigned char* bytes = pipeline.Wait(slice);
            for (size_t at = 0; at < kSliceBytes; ++at)
                ASSERT_EQ(bytes[at], ByteOf(slice, at)) << workers << " workers, slice " << slice;
            consumed = slice + 1;  // before Release, so that the check above never runs ahead
            pipeline.Release(slice);
        }
        pipeline.Stop();
        for (int32_t slice = 0; slice < count; ++slice)
            EXPECT_EQ(computed[static_cast<size_t>(slice)].load(), 1) << workers << " workers, slice " << slice;
        EXPECT_FALSE(beyondRing) << workers << " workers";
        EXPECT_FALSE(workerOutOfRange) << workers << " workers";
        EXPECT_FALSE(badGroup) << workers << " workers";
        // The ring has room for a pair whenever a worker starts.
        EXPECT_GT(pairs.load(), 0) << workers << " workers";
    }
}

TEST(SlicePipeline, StopsWithinTheSlicesInFlight)
{
    const int workers = 2;
    std::atomic<int> computed{0};
    SlicePipeline pipeline(1000, kSliceBytes, workers,
                           [&](int, int32_t, int32_t group, unsigned char* const*) { computed += group; });
    ASSERT_TRUE(pipeline.Start());
    for (int32_t slice = 0; slice < 3; ++slice) {
        pipeline.Wait(slice);
        pipeline.Release(slice);
    }
    pipeline.Stop();
    EXPECT_GE(computed.load(), 3);
    EXPECT_LE(computed.load(), 3 + 2 * workers + 2);
}

TEST(SlicePipeline, SlicesWithoutBytesStillComeInOrder)
{
    // An output with no rows still has its slices (and their progress lines).
    std::atomic<int> computed{0};
    SlicePipeline pipeline(4, 0, 2, [&](int, int32_t, int32_t group, unsigned char* const*) { computed += group; });
    ASSERT_TRUE(pipeline.Start());
    for (int32_t slice = 0; slice < 4; ++slice) {
        pipeline.Wait(slice);
        pipeline.Release(slice);
    }
    pipeline.Stop();
    EXPECT_EQ(computed.load(), 4);
}
