/*
 * Counts series as they end and words the counters as a progress line, its times written by
 * ClockText, and a closing summary.
 */
#include "archive/RunTally.h"

#include <cmath>
#include <cstdio>

void RunTally::Ended(int64_t files, bool converted)
{
    ++(converted ? converted_ : failed_);
    filesDone_ += files;
}

std::string RunTally::ProgressText(double elapsedSeconds) const
{
    std::string text = "series " + std::to_string(converted_ + failed_) + " of " + std::to_string(toConvert_) +
                       ", " + std::to_string(filesDone_) + " of " + std::to_string(files_) + " files, " +
                       ClockText(elapsedSeconds) + " elapsed";
    // With no files done the division would be by zero; with all done nothing is left to estimate.
    // At 192 of 1280 files after 4 s, 4 * 1088 / 192 = 22.7 shows as 0:23.
    if (filesDone_ > 0 && filesDone_ < files_)
        text += ", about " +
                ClockText(elapsedSeconds * static_cast<double>(files_ - filesDone_) / static_cast<double>(filesDone_)) +
                " left";
    return text;
}

std::string RunTally::SummaryText() const
{
    return std::to_string(converted_) + " converted, " + std::to_string(skipped_) + " skipped, " +
           std::to_string(failed_) + " failed";
}

std::string ClockText(double seconds)
{
    // Negative, infinite and NaN times count as 0. Rounding comes before the split, so 59.6 gives
    // 1:00, not 0:60.
    const long long whole = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}
