#include "CliOptions.h"

#include "Commands.h"

#include <charconv>
#include <cstdio>

namespace {
const char kUsage[] =
    "usage: quarnel-cli info FOLDER [--order name|position]"
    " | convert FOLDER OUT [--clip X0:X1,Y0:Y1,Z0:Z1] [--size NX] [--flip] [--nrrd] [--order name|position]"
    " | render FOLDER OUT.png [--slice K] [--window LO:HI] [--clip X0:X1,Y0:Y1,Z0:Z1] [--order name|position]"
    " | phantom DIR [--n N] [--size S]";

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

Status Refusal(const std::string& option, const std::string& takes)
{
    return Status::Failure(StatusCode::Refused, option + " takes " + takes);
}

// A reader that stores parse(text) in target, or refuses with "<option> takes <form>, not <text>".
template <typename T, typename Parse>
CommandLine::ValueReader Reader(std::optional<T>& target, Parse parse, const std::string& form)
{
    return [&target, parse, form](const std::string& option, const std::string& text) {
        target = parse(text);
        return target ? Status::Ok() : Refusal(option, form + ", not " + text);
    };
}
}  // namespace

int UsageError(const std::string& problem)
{
    std::fprintf(stderr, "quarnel-cli: %s\n%s\n", problem.c_str(), kUsage);
    return kExitUsage;
}

CommandLine::ValueReader WholeNumber(std::optional<int>& target)
{
    return Reader(target, ParseInt, "a whole number");
}

CommandLine::ValueReader WholeNumberIn(int& target, int lowest, int highest, const std::string& what)
{
    return [&target, lowest, highest, what](const std::string& option, const std::string& text) {
        const std::optional<int> value = ParseInt(text);
        if (!value || *value < lowest || *value > highest)
            return Refusal(option, what + " from " + std::to_string(lowest) + " to " + std::to_string(highest));
        target = *value;
        return Status::Ok();
    };
}

CommandLine::ValueReader NumberPair(std::optional<std::pair<int, int>>& target)
{
    return Reader(target, ParseIntPair, "LO:HI");
}

CommandLine::ValueReader ClipBoxNumbers(std::optional<ClipBox>& target)
{
    return Reader(target, ParseClipBox, "X0:X1,Y0:Y1,Z0:Z1 as whole numbers");
}

CommandLine::ValueReader SliceOrderName(SliceOrder& target)
{
    return [&target](const std::string& option, const std::string& text) {
        if (text == "name")
            target = SliceOrder::Name;
        else if (text == "position")
            target = SliceOrder::Position;
        else
            return Refusal(option, "name or position, not " + text);
        return Status::Ok();
    };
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
