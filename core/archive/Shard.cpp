/*
 * Parses a share strictly: spaces, a plus sign or trailing text are refused.
 */
#include "archive/Shard.h"

#include <charconv>

bool ParseShard(const std::string& text, Shard& shard)
{
    const char* end = text.data() + text.size();
    Shard read;
    const auto [slash, indexError] = std::from_chars(text.data(), end, read.index);
    if (indexError != std::errc() || slash == end || *slash != '/')
        return false;
    const auto [stop, countError] = std::from_chars(slash + 1, end, read.count);
    if (countError != std::errc() || stop != end || read.index < 1 || read.index > read.count)
        return false;
    // Assigned only after every check, so a refused text leaves the caller's shard untouched.
    shard = read;
    return true;
}
