#pragma once

#include <string>

// text as a JSON string, quoted. Text that is not ASCII is escaped byte by byte as \u00XX
// (DICOM's default character set is Latin-1), so the result is always valid JSON.
std::string JsonString(const std::string& text);
