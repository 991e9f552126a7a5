/*
 * Parses text with the C library and sets value only on success; leftover characters, as in "12a",
 * fail.
 */
#include "dicom/TextNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool ParseInteger(const std::string& text, int64_t& value)
{
    if (text.empty())
        return false;
    // strtoll sets errno on overflow but never clears it, so a stale error would reject good text.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    value = parsed;
    return true;
}

bool ParseFinite(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}
