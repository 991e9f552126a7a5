#pragma once

#include <cstdint>
#include <string>

// The count of a whole-archive run: its series converted, skipped as done before, and failed,
// against the series and files it has to convert; and what a person is told of it.
class RunTally {
public:
    // toConvert series of files files in all are to be converted (those skipped not counted).
    RunTally(int32_t toConvert, int64_t files) : toConvert_(toConvert), files_(files) {}

    void Skipped() { ++skipped_; }
    // A series of files files ended, converted or failed.
    void Ended(int64_t files, bool converted);

    int32_t failed() const { return failed_; }

    // "series 3 of 20, 192 of 1280 files, 0:04 elapsed, about 0:23 left": the estimate scales
    // the time so far by the files still to read (none before the first series ended).
    std::string ProgressText(double elapsedSeconds) const;
    // "17 converted, 2 skipped, 1 failed"
    std::string SummaryText() const;

private:
    int32_t toConvert_;
    int64_t files_;
    int32_t converted_ = 0;
    int32_t skipped_ = 0;
    int32_t failed_ = 0;
    int64_t filesDone_ = 0;
};

// Seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string ClockText(double seconds);
