/*
 * Wraps DCMTK's lookups so that a missing attribute comes back as an empty result or false instead
 * of a condition to test.
 */
#include "dicom/AttributeValues.h"

#include <dcmtk/dcmdata/dcitem.h>

#include <cmath>

std::string AllValues(DcmItem& item, const DcmTagKey& key)
{
    OFString value;
    if (item.findAndGetOFStringArray(key, value, false).bad())
        return {};
    return value.c_str();
}

std::vector<std::string> EachValue(DcmItem& item, const DcmTagKey& key)
{
    std::vector<std::string> values;
    OFString value;
    // The first index that cannot be read ends the loop, so no count is needed beforehand.
    for (unsigned long i = 0; item.findAndGetOFString(key, value, i).good(); ++i)
        values.emplace_back(value.c_str());
    return values;
}

bool FirstDecimal(DcmItem& item, const DcmTagKey& key, double& value)
{
    Float64 read = 0.0;
    if (item.findAndGetFloat64(key, read, 0, false).bad() || !std::isfinite(read))
        return false;
    value = read;
    return true;
}
