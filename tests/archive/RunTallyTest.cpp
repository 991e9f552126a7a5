/*
 * Tests the counts and texts of a run's progress, feeding one tally skipped, converted and failed
 * series in turn.
 */
#include "archive/RunTally.h"

#include <gtest/gtest.h>

#include <limits>

TEST(RunTally, ProgressEstimatesByFilesLeftAndTheSummaryCountsEachEnd)
{
    RunTally tally(4, 400);
    tally.Skipped();
    EXPECT_EQ(tally.ProgressText(3), "series 0 of 4, 0 of 400 files, 0:03 elapsed");
    tally.Ended(100, true);
    // 100 files took 10 s, so the 300 left need about 30 s.
    EXPECT_EQ(tally.ProgressText(10), "series 1 of 4, 100 of 400 files, 0:10 elapsed, about 0:30 left");
    tally.Ended(100, false);
    tally.Ended(100, true);
    tally.Ended(100, true);
    // With no files left the estimate is dropped.
    EXPECT_EQ(tally.ProgressText(4000), "series 4 of 4, 400 of 400 files, 1:06:40 elapsed");
    EXPECT_EQ(tally.SummaryText(), "3 converted, 1 skipped, 1 failed");
    EXPECT_EQ(tally.failed(), 1);
}

TEST(RunTally, ClockText)
{
    EXPECT_EQ(ClockText(0), "0:00");
    // Rounds to whole seconds before splitting off minutes.
    EXPECT_EQ(ClockText(59.6), "1:00");
    EXPECT_EQ(ClockText(3599), "59:59");
    EXPECT_EQ(ClockText(3600), "1:00:00");
    EXPECT_EQ(ClockText(-5), "0:00");
    EXPECT_EQ(ClockText(std::numeric_limits<double>::infinity()), "0:00");
}
