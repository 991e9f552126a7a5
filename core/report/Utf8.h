#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8, the one encoding of the text the program writes: reading it a character at a time,
// mending bytes that are not UTF-8, and cutting it where a character starts.

// The length (1 to 4) of the well-formed UTF-8 character at text[at], or 0 where the bytes
// there are none (a stray continuation byte, an overlong form, a surrogate, a code point
// above U+10FFFF, a character cut short, or at the end of text).
size_t Utf8CharacterLength(std::string_view text, size_t at);

// The code point of the well-formed character of length bytes at text[at].
char32_t Utf8CodePoint(std::string_view text, size_t at, size_t length);

// Appends code point (at most U+10FFFF) to text in UTF-8.
void AppendUtf8(std::string& text, char32_t code);

// text with each byte that starts no well-formed character replaced by U+FFFD.
std::string WellFormedUtf8(std::string_view text);

// The longest start of text of at most bytes bytes that does not end inside a character.
std::string_view Utf8Prefix(std::string_view text, size_t bytes);
