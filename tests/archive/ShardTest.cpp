/*
 * Tests dividing a catalog among parallel runs: which positions a shard holds, and which texts
 * ParseShard accepts as a shard.
 */
#include "archive/Shard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(Shard, TheSharesOfOneTwoAndThreeCoverEverySeriesOnce)
{
    for (int32_t count : {1, 2, 3}) {
        // Counts the shards holding each position. All ones means that no series is missed or
        // converted twice.
        std::vector<int> holders(10, 0);
        std::vector<int> sizes;
        for (int32_t index = 1; index <= count; ++index) {
            const Shard shard{index, count};
            int size = 0;
            for (int32_t position = 0; position < 10; ++position) {
                if (shard.Holds(position)) {
                    ++holders[static_cast<size_t>(position)];
                    ++size;
                }
            }
            sizes.push_back(size);
        }
        EXPECT_EQ(holders, std::vector<int>(10, 1)) << count;
        // The shares stay even: ten series among three shards must split as 4, 3 and 3 in some
        // order.
        EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()) - *std::min_element(sizes.begin(), sizes.end()), 1);
    }
}

TEST(Shard, OnlyKOfNWithOneToNIsRead)
{
    struct Case {
        const char* text;
        bool read;
        int32_t index;
        int32_t count;
    };
    // Covers an index outside 1 to count, a zero count, missing parts, trailing text and a count
    // too large for int32_t.
    const Case cases[] = {{"1/1", true, 1, 1}, {"2/3", true, 2, 3},  {"3/3", true, 3, 3}, {"0/3", false, 0, 0},
                          {"4/3", false, 0, 0}, {"1/0", false, 0, 0}, {"-1/2", false, 0, 0}, {"1/2x", false, 0, 0},
                          {"12", false, 0, 0},  {"/2", false, 0, 0},  {"1/", false, 0, 0},  {"", false, 0, 0},
                          {"1/99999999999", false, 0, 0}};
    for (const Case& c : cases) {
        // Starts from values that no case expects, so a write by a failed parse would show.
        Shard shard{9, 9};
        EXPECT_EQ(ParseShard(c.text, shard), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(shard.index, c.index) << c.text;
            EXPECT_EQ(shard.count, c.count) << c.text;
        } else {
            EXPECT_EQ(shard.index, 9) << "untouched: " << c.text;
        }
    }
}
