/*
 * Decides from the backslash-separated values of Image Type whether a series is left out, and
 * copies the others into a new catalog. Values are compared whole and in upper case, after their
 * outer blanks are cut.
 */
#include "discovery/SeriesSkip.h"

namespace {
// Image Type's values, each without the blanks a code string may be padded with.
std::string Value(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}
}  // namespace

bool IsLocalizer(const std::string& imageType)
{
    size_t start = 0;
    // For ORIGINAL\PRIMARY\LOCALIZER start is 0, 9, then 17. After a trailing backslash it equals
    // the size, where substr still gives an empty value.
    while (start <= imageType.size()) {
        const size_t end = imageType.find('\\', start);
        if (Value(imageType.substr(start, end == std::string::npos ? std::string::npos : end - start)) == "LOCALIZER")
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool IsDerived(const std::string& imageType)
{
    // Only the first value counts; without a backslash find gives npos and the whole text is
    // taken.
    return Value(imageType.substr(0, imageType.find('\\'))) == "DERIVED";
}

bool Skips(const SeriesSkip& skip, const DiscoveredSeries& series)
{
    return (skip.localizers && IsLocalizer(series.imageType)) || (skip.derived && IsDerived(series.imageType));
}

SeriesCatalog WithoutSkipped(const SeriesCatalog& catalog, const SeriesSkip& skip)
{
    SeriesCatalog kept;
    for (const DiscoveredSeries& series : catalog.series)
        if (!Skips(skip, series))
            kept.series.push_back(series);
    return kept;
}
