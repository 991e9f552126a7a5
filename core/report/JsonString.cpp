/*
 * Builds the quoted string in one pass over the bytes, asking Utf8CharacterLength whether a byte
 * from 0x80 up begins a character to copy whole.
 */
#include "report/JsonString.h"

#include "report/Utf8.h"

#include <cstdio>

std::string JsonString(const std::string& text)
{
    std::string json = "\"";
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const size_t length = c >= 0x80 ? Utf8CharacterLength(text, at) : 1;
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f || length == 0) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json.append(text, at, length);
        }
        // A byte that begins no character has length 0 and still advances by one, so the loop
        // ends.
        at += length == 0 ? 1 : length;
    }
    return json + "\"";
}
