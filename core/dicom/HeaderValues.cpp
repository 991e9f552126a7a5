/*
 * Helpers over the HeaderValues interface that turn its optional answers into lists, plain strings
 * and finite numbers, whichever reader answers.
 */
#include "dicom/HeaderValues.h"

#include <cmath>

std::vector<std::string> EachValue(HeaderValues& values, const DcmTagKey& key)
{
    std::vector<std::string> each;
    for (unsigned long i = 0;; ++i) {
        std::optional<std::string> value = values.Value(key, i);
        // The loop has no other end, so an implementation must answer nothing past the last value.
        if (!value)
            return each;
        each.push_back(std::move(*value));
    }
}

std::string FirstValue(HeaderValues& values, const DcmTagKey& key)
{
    return values.Value(key, 0).value_or(std::string());
}

bool FirstDecimal(HeaderValues& values, const DcmTagKey& key, double& value)
{
    const std::optional<double> read = values.Decimal(key, 0);
    if (!read || !std::isfinite(*read))
        return false;
    value = *read;
    return true;
}
