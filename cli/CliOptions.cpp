#include "CliOptions.h"

#include "Commands.h"

#include <cerrno>
#include <charconv>
#include <cstdio>

namespace {
const char kUsage[] =
    "usage: quarnel-cli info FOLDER"
    " | convert FOLDER OUT [--clip X0:X1,Y0:Y1,Z0:Z1] [--size NX] [--flip] [--nrrd]"
    " | render FOLDER OUT.png [--slice K] [--window LO:HI] [--clip X0:X1,Y0:Y1,Z0:Z1]"
    " | phantom DIR [--n N] [--size S]";
}  // namespace

int UsageError(const std::string& problem)
{
    std::fprintf(stderr, "quarnel-cli: %s\n%s\n", problem.c_str(), kUsage);
    return kExitUsage;
}

std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

std::optional<std::pair<int, int>> ParseIntPair(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const auto first = ParseInt(text.substr(0, colon));
    const auto second = ParseInt(text.substr(colon + 1));
    if (!first || !second)
        return std::nullopt;
    return std::make_pair(*first, *second);
}

std::optional<ClipBox> ParseClipBox(const std::string& text)
{
    const size_t firstComma = text.find(',');
    const size_t secondComma = firstComma == std::string::npos ? firstComma : text.find(',', firstComma + 1);
    if (secondComma == std::string::npos)
        return std::nullopt;
    const auto x = ParseIntPair(text.substr(0, firstComma));
    const auto y = ParseIntPair(text.substr(firstComma + 1, secondComma - firstComma - 1));
    const auto z = ParseIntPair(text.substr(secondComma + 1));
    if (!x || !y || !z)
        return std::nullopt;
    return ClipBox{x->first, x->second, y->first, y->second, z->first, z->second};
}

ClipBox WholeClipBox(const TVolume& volume)
{
    return ClipBox{0, volume.width - 1, 0, volume.height - 1, 0, volume.depth - 1};
}

std::string RoundTrip(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
