/*
 * Checks, decodes, encodes and cuts UTF-8. Utf8CharacterLength alone decides what is well formed,
 * and WellFormedUtf8 and Utf8Prefix step by its answer, taking 0 as "no character here".
 * Utf8CodePoint checks nothing itself and relies on a length that was found for the same position.
 */
#include "report/Utf8.h"

namespace {
bool Continuation(unsigned char c)
{
    return (c & 0xc0) == 0x80;
}
}  // namespace

size_t Utf8CharacterLength(std::string_view text, size_t at)
{
    if (at >= text.size())
        return 0;
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    // The lead byte says the length and bounds the second byte, which rules out overlong forms,
    // surrogates and code points above U+10FFFF (RFC 3629's table).
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0, a second byte below 0xa0 would spell a value under U+0800, which fits in two
        // bytes; after 0xed, one above 0x9f would begin a surrogate (0xed 0xa0 0x80 is U+D800).
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The size is tested first, so that byte(at + 1) is not read past the end.
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!Continuation(byte(at + i)))
            return 0;
    }
    return length;
}

char32_t Utf8CodePoint(std::string_view text, size_t at, size_t length)
{
    // Indexed by length, the lead byte's value bits: for 0xc3 0xa9, 0xc3 & 0x1f is 3, and (3 << 6)
    // | 0x29 gives U+00E9.
    static const unsigned char kLeadBits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    char32_t code = static_cast<unsigned char>(text[at]) & kLeadBits[length];
    for (size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3f);
    return code;
}

void AppendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xc0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xe0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        text += static_cast<char>(0xf0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    }
}

std::string WellFormedUtf8(std::string_view text)
{
    std::string mended;
    mended.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8CharacterLength(text, at);
        if (length == 0) {
            AppendUtf8(mended, U'\uFFFD');
            // Only one byte is skipped, since the next may begin a good character.
            ++at;
        } else {
            mended.append(text.substr(at, length));
            at += length;
        }
    }
    return mended;
}

std::string_view Utf8Prefix(std::string_view text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // A character that starts at most 3 bytes before the cut and runs past it is left out
    // whole; stray bytes are cut where asked.
    for (size_t start = bytes; start > 0 && bytes - start < 3;) {
        --start;
        const size_t length = Utf8CharacterLength(text, start);
        // The nearest character start decides: for "abc" and a two-byte character cut at 4, start
        // 3 + 2 passes 4, so 3 bytes are kept.
        if (length > 0)
            return text.substr(0, start + length > bytes ? start : bytes);
    }
    return text.substr(0, bytes);
}
