#pragma once

#include <string>

// text as a JSON string, quotes included: '"' and '\' escaped, every byte below 0x20 and 0x7f
// as \u00XX, UTF-8 characters as they are, so that readers see the text's own letters, and
// every other byte as \u00XX, read as Latin-1 (file names may hold any bytes, and the
// manifest's reader takes such an escape back to its byte): valid JSON whatever text holds.
std::string JsonString(const std::string& text);
