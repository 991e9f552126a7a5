#include "tests/support/SeriesFixture.h"
#include "volume/SliceBlock.h"
#include "volume/SliceTable.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

TEST(TVolume, AllocateGivesZeroFilledSlicesAndReplacesThePrevious)
{
    TVolume volume;
    // Set before Allocate to show below that it replaces the slices but leaves the pitch and value
    // range alone.
    volume.pitchX = 0.5;
    volume.maxValue = 9.0f;
    ASSERT_TRUE(volume.Allocate(3, 2, 4).ok());
    EXPECT_EQ(volume.width, 3);
    EXPECT_EQ(volume.height, 2);
    EXPECT_EQ(volume.depth, 4);
    ASSERT_EQ(volume.slices.size(), 4);
    for (int32_t k = 0; k < 4; ++k)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(volume.slices[k][i], 0.0f) << k << " " << i;
    // The last value of the last slice: 3 x 2 values have indices 0 to 5.
    volume.slices[3][5] = 7.0f;
    EXPECT_EQ(volume.pitchX, 0.5);
    EXPECT_EQ(volume.maxValue, 9.0f);

    ASSERT_TRUE(volume.Allocate(1, 1, 2).ok());
    EXPECT_EQ(volume.depth, 2);
    EXPECT_EQ(volume.slices.size(), 2);
    EXPECT_EQ(volume.slices[1][0], 0.0f);

    // Releasing brings depth to 0 but keeps width and height's partner check below at the earlier
    // 1.
    volume.ReleaseSlices();
    EXPECT_EQ(volume.depth, 0);
    EXPECT_TRUE(volume.slices.empty());
    EXPECT_EQ(volume.width, 1);
}

TEST(SliceTable, HoldsNoMoreThanItsRoomAndMovesWhole)
{
    SliceTable table;
    EXPECT_FALSE(table.Add(3));  // no room before Reserve
    ASSERT_TRUE(table.Reserve(2));
    EXPECT_TRUE(table.Add(3));
    EXPECT_TRUE(table.Add(0));  // an empty slice still gets one value
    EXPECT_FALSE(table.Add(3));
    EXPECT_EQ(table.size(), 2);
    table[1][0] = 4.0f;
    const float* slice = table[1];

    SliceTable moved(std::move(table));
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(table.Add(1));
    EXPECT_EQ(moved[1], slice);

    TVolume volume;
    volume.TakeSlices(std::move(moved));
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(volume.depth, 2);
    EXPECT_EQ(volume.slices[1][0], 4.0f);
}

// A table reserved with its slices' size holds them back to back in one block on a 2 MiB
// boundary; a slice of another size gets memory of its own; both are zero-filled, writable,
// keep their places through a move and are given back by Reset.
TEST(SliceTable, ReservedWithTheSlicesSizeHoldsThemInOneHugePageBlock)
{
    constexpr int64_t kValues = 300 * 200;
    SliceTable table;
    ASSERT_TRUE(table.Reserve(5, kValues));
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(table.Add(kValues, k % 2 == 0));
    ASSERT_TRUE(table.Add(7));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(table[0]) % (uintptr_t{2} << 20), 0u);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(table[k], table[0] + k * kValues) << k;
    EXPECT_TRUE(table[4] < table[0] || table[4] >= table[0] + 5 * kValues);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(table[k][0], 0.0f);
        EXPECT_EQ(table[k][kValues - 1], 0.0f);
        table[k][kValues - 1] = static_cast<float>(k + 1);
    }
    EXPECT_EQ(table[4][6], 0.0f);
    table[4][6] = 9.0f;

    SliceTable moved;
    ASSERT_TRUE(moved.Reserve(1, 4));
    ASSERT_TRUE(moved.Add(4));
    moved = std::move(table);  // gives back what moved held
    EXPECT_TRUE(table.empty());
    ASSERT_EQ(moved.size(), 5);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(moved[k][kValues - 1], static_cast<float>(k + 1)) << k;
    EXPECT_EQ(moved[4][6], 9.0f);
    moved.Reset();
    EXPECT_TRUE(moved.empty());
    EXPECT_FALSE(moved.Add(kValues));
}

#if !defined(__SANITIZE_ADDRESS__)
namespace {
// Runs in a child process with a 4 GiB address space; exits 0 when the volume that could
// not be had left an empty volume with the earlier width.
void AllocateWithLittleMemory()
{
    LimitAddressSpace();
    TVolume volume;
    const bool small = volume.Allocate(5, 5, 2).ok();
    const Status huge = volume.Allocate(65535, 65535, 2);
    const bool empty = huge.code() == StatusCode::OutOfMemory &&
                       huge.message() == "not enough memory for 2 slices of 65535 x 65535 values" &&
                       volume.depth == 0 && volume.slices.empty() && volume.width == 5;
    std::exit(small && empty ? 0 : 1);
}
}  // namespace

TEST(TVolumeMemory, AnAllocationFailureLeavesAnEmptyVolume)
{
    EXPECT_EXIT(AllocateWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}
#endif
TEST(SliceTable, HandsOutTheSlicesOfOneBlockInOrder)
{
    SliceTable table;
    ASSERT_TRUE(table.ReserveBlock(3, 4));
    ASSERT_NE(table.block(), nullptr);
    EXPECT_FALSE(table.Add(5));  // a block's slices are all of its size
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(table.Add(4, k == 1)) << k;
        EXPECT_EQ(table[k], table.block() + 4 * k) << k;
    }
    EXPECT_FALSE(table.Add(4));  // no room beyond the block
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(table.block()[i], 0.0f) << i;
    table[2][3] = 7.0f;
    const float* block = table.block();

    // The block moves with its slices and is freed once, with them (the sanitizers' build
    // would tell a second free or a leak).
    TVolume volume;
    volume.TakeSlices(std::move(table));
    EXPECT_EQ(table.block(), nullptr);
    EXPECT_EQ(volume.slices.block(), block);
    EXPECT_EQ(volume.slices.block()[11], 7.0f);
    volume.ReleaseSlices();
    EXPECT_EQ(volume.slices.block(), nullptr);

    // Reserving again, of either kind, gives up the block held.
    SliceTable again;
    ASSERT_TRUE(again.ReserveBlock(2, 1));
    ASSERT_TRUE(again.Reserve(1));
    EXPECT_EQ(again.block(), nullptr);
    EXPECT_TRUE(again.Add(9));
}

// The volumes of a run lie in one block, each table in its own slices of it; the block is
// given back with its last holder, whether a table or the one who hands it on whole.
TEST(SliceTable, TablesReservedInASharedBlockTakeTheirOwnSlicesOfIt)
{
    std::shared_ptr<SliceBlock> block = SliceBlock::Allocate(6, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block->slice(0)) % (uintptr_t{2} << 20), 0u);
    SliceTable first;
    SliceTable second;
    ASSERT_TRUE(first.ReserveIn(block, 0, 3));
    ASSERT_TRUE(second.ReserveIn(block, 3, 3));
    EXPECT_EQ(first.block(), block->slice(0));
    EXPECT_EQ(second.block(), block->slice(3));
    EXPECT_EQ(second.heldBlock(), block);
    EXPECT_FALSE(second.Add(5));  // only slices of the block's size
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(first.Add(4, k == 0));
        ASSERT_TRUE(second.Add(4));
        EXPECT_EQ(second[k], block->slice(3 + k)) << k;
    }
    EXPECT_FALSE(second.Add(4));  // no room beyond its own slices
    second[2][3] = 7.0f;
    first[0][0] = 1.0f;

    // Nothing beyond the block, nor before it.
    SliceTable beyond;
    EXPECT_FALSE(beyond.ReserveIn(block, 4, 3));
    EXPECT_FALSE(beyond.ReserveIn(block, -1, 1));
    EXPECT_FALSE(beyond.ReserveIn(nullptr, 0, 1));
    EXPECT_EQ(beyond.block(), nullptr);
    EXPECT_EQ(beyond.heldBlock(), nullptr);

    // The tables let go; the block keeps the values for its last holder.
    TVolume volume;
    volume.TakeSlices(std::move(first));
    volume.ReleaseSlices();
    second.Reset();
    EXPECT_EQ(block.use_count(), 1);
    EXPECT_EQ(block->slice(0)[0], 1.0f);
    EXPECT_EQ(block->slice(5)[3], 7.0f);
    EXPECT_EQ(SliceBlock::Allocate(0, 4), nullptr);
    EXPECT_EQ(SliceBlock::Allocate(4, 0), nullptr);
}
