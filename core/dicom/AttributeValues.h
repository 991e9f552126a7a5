#pragma once

#include <string>
#include <vector>

class DcmItem;
class DcmTagKey;

// The one reading of an attribute's values, for every reader of the header record.

// Every value, joined by backslashes as written; empty when missing.
std::string AllValues(DcmItem& item, const DcmTagKey& key);

// Each value on its own; none when missing.
std::vector<std::string> EachValue(DcmItem& item, const DcmTagKey& key);

// The first value of a decimal attribute, when it can be read and is finite (value untouched
// otherwise).
bool FirstDecimal(DcmItem& item, const DcmTagKey& key, double& value);
