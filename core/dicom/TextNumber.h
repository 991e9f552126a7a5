#pragma once

#include <cstdint>
#include <string>

// Numbers written as text where DICOM's own VRs do not hold them (the values of Siemens' CSA
// header, its ASCII protocol): the whole text must be the number, nothing around it.

// A decimal integer; false (value untouched) for empty text, anything else or one beyond int64.
bool ParseInteger(const std::string& text, int64_t& value);

// A finite decimal number (strtod's forms); false (value untouched) for empty text, anything
// else, infinity and NaN.
bool ParseFinite(const std::string& text, double& value);
