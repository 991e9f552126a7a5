#pragma once

#include <string>

// text as a JSON string, quotes included: '"' and '\' escaped, and every byte below 0x20 or
// above 0x7e as \u00XX, byte by byte (DICOM's default character set is Latin-1, and file names
// may hold any bytes), so that the result is ASCII and valid JSON whatever text holds.
std::string JsonString(const std::string& text);
