#pragma once

#include <string>

// Whether text is exactly one JSON value (RFC 8259) with optional white space around it:
// no NaN, Infinity, bare words, leading zeros, trailing commas or trailing text, which lenient
// parsers let through.
bool IsStrictJson(const std::string& text);
