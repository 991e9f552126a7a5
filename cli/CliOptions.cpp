#include "cli/CliOptions.h"

#include "cli/Commands.h"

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

std::string RoundTrip(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
