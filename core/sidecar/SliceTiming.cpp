/*
 * Turns the slices of one volume into seconds after the earliest one. Each slice first gives a
 * time in milliseconds, from its mosaic's tile list or from its file's time of day, and the list
 * is then shifted and rounded as a whole. One slice without a time empties the result, so a caller
 * gets a time for each slice or none at all.
 */
#include "sidecar/SliceTiming.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {
bool Digits(const std::string& text, size_t from, size_t count, int64_t& value)
{
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The time of a slice of a mosaic or a file of its own, in milliseconds on one clock.
std::optional<double> SliceTime(const SliceHeader& slice)
{
    const AcquisitionFields& fields = slice.header->acquisition;
    if (slice.header->mosaic) {
        const auto tile = static_cast<size_t>(slice.image);
        if (slice.image < 0 || tile >= fields.mosaicAcquisitionTimes.size())
            return std::nullopt;
        return fields.mosaicAcquisitionTimes[tile];
    }
    if (slice.header->HoldsImages())
        return std::nullopt;
    const std::optional<int64_t> time = MicrosecondsOfDay(fields.acquisitionTime);
    if (!time)
        return std::nullopt;
    // Microseconds become milliseconds, the unit of the mosaic tile times.
    return static_cast<double>(*time) / 1000.0;
}
}  // namespace

std::optional<int64_t> MicrosecondsOfDay(const std::string& time)
{
    const size_t dot = time.find('.');
    const size_t whole = dot == std::string::npos ? time.size() : dot;
    if (whole != 2 && whole != 4 && whole != 6)
        return std::nullopt;
    int64_t parts[3] = {0, 0, 0};
    for (size_t i = 0; i < whole / 2; ++i) {
        if (!Digits(time, 2 * i, 2, parts[i]))
            return std::nullopt;
    }
    // A second of 60 is let through, as a leap second has it.
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 60)
        return std::nullopt;
    int64_t micro = 0;
    if (dot != std::string::npos) {
        const size_t digits = time.size() - dot - 1;
        if (whole != 6 || digits < 1 || digits > 6 || !Digits(time, dot + 1, digits, micro))
            return std::nullopt;
        // Scales the fraction to six digits: ".5" is read as 5 and becomes 500000.
        for (size_t i = digits; i < 6; ++i)
            micro *= 10;
    }
    return ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1000000 + micro;
}

std::vector<double> SliceTimesOf(const std::vector<SliceHeader>& slices)
{
    std::vector<double> times;
    for (const SliceHeader& slice : slices) {
        const std::optional<double> time = SliceTime(slice);
        if (!time)
            return {};
        times.push_back(*time);
    }
    if (times.empty())
        return times;
    const auto [earliest, latest] = std::minmax_element(times.begin(), times.end());
    // A single slice is both earliest and latest, so it ends here too.
    if (*earliest == *latest)
        return {};
    // Whole microseconds, Acquisition Time's resolution: Siemens' tile times carry noise far
    // below it (6487.49999999 ms).
    const double start = *earliest;
    // start is a copy because this loop overwrites the element earliest points to. An offset of
    // 6487.49999999 ms becomes 6487500 whole microseconds, then 6.4875 s.
    for (double& time : times)
        time = std::round((time - start) * 1000.0) / 1e6;
    return times;
}
