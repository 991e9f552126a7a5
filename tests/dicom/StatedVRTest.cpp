// The VRs the screening walk reads from explicit-VR element headers are DCMTK's own, for every
// pair of bytes, whichever thread looks a pair up first.
#include "dicom/StatedVR.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
// How many pairs of bytes that thread's pass over every pair found unlike DcmVR's reading.
int CountUnlikeDcmVR(int start)
{
    int unlike = 0;
    for (int step = 0; step < (1 << 16); ++step) {
        const int pair = (start + step) & 0xFFFF;
        const char name[3] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF), 0};
        const DcmVR expected(name);
        const StatedVR stated = LookUpStatedVR(name[0], name[1]);
        if (stated.vr != expected.getEVR() || stated.standard != expected.isStandard() ||
            stated.extendedLength != expected.usesExtendedLengthEncoding())
            ++unlike;
    }
    return unlike;
}
}  // namespace

TEST(StatedVR, EveryPairOfBytesReadsAsDcmVRReadsItOnEveryThread)
{
    // Threads starting at different pairs meet each other's first look-ups, then check the
    // pairs others stored.
    std::vector<int> unlike(4, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&unlike, t] { unlike[static_cast<size_t>(t)] = CountUnlikeDcmVR(t * 0x4000); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(unlike, std::vector<int>(4, 0));

    const StatedVR sequence = LookUpStatedVR('S', 'Q');
    EXPECT_EQ(sequence.vr, EVR_SQ);
    EXPECT_TRUE(sequence.standard);
    EXPECT_TRUE(sequence.extendedLength);
    const StatedVR shortString = LookUpStatedVR('S', 'H');
    EXPECT_EQ(shortString.vr, EVR_SH);
    EXPECT_FALSE(shortString.extendedLength);
    EXPECT_FALSE(LookUpStatedVR('Z', 'Z').standard);
}
