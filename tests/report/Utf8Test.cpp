// UTF-8 read a character at a time, mended and cut, and written into JSON strings.
#include "report/JsonString.h"
#include "report/Utf8.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8, CharactersAreTheWellFormedOnesOnly)
{
    struct Case {
        const char* name;
        std::string text;
        size_t length;  // of the character at the start; 0 for none
        char32_t code;
    };
    const Case cases[] = {
        {"ASCII", "T", 1, U'T'},
        {"two bytes", "\xc3\xaa", 2, U'\u00ea'},
        {"three bytes", "\xe2\x80\x94", 3, U'\u2014'},
        {"four bytes", "\xf0\x9f\x98\x80", 4, U'\U0001F600'},
        {"the last code point", "\xf4\x8f\xbf\xbf", 4, U'\U0010FFFF'},
        {"a Latin-1 byte", "\xeate", 0, 0},
        {"a stray continuation byte", "\xaa", 0, 0},
        {"an overlong form of '/'", "\xc0\xaf", 0, 0},
        {"an overlong three-byte form", "\xe0\x80\xaf", 0, 0},
        {"a surrogate", "\xed\xa0\x80", 0, 0},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", 0, 0},
        {"cut short", "\xe2\x80", 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8CharacterLength(c.text, 0), c.length) << c.name;
        // Utf8CodePoint is asked only where a well-formed character starts; the code 0 of the
        // other rows is never compared.
        if (c.length > 0)
            EXPECT_EQ(Utf8CodePoint(c.text, 0, c.length), c.code) << c.name;
    }
    // Both sides of each step in encoded length: U+007F takes one byte and U+0080 two, U+07FF two
    // and U+0800 three, U+10000 four. The ASSERT keeps a wrong length from reaching Utf8CodePoint.
    for (const char32_t code : {U'\u007f', U'\u0080', U'\u07ff', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string text;
        AppendUtf8(text, code);
        ASSERT_EQ(Utf8CharacterLength(text, 0), text.size()) << code;
        EXPECT_EQ(Utf8CodePoint(text, 0, text.size()), code);
    }
}

TEST(Utf8, MendingReplacesEachStrayByteAndKeepsTheRest)
{
    EXPECT_EQ(WellFormedUtf8("T\xc3\xaate"), "T\xc3\xaate");
    EXPECT_EQ(WellFormedUtf8("T\xeate"), "T\xef\xbf\xbdte");
    // E2 80 begins a three-byte character that never ends, so each of the two bytes gets its own
    // U+FFFD (EF BF BD), not one for the pair.
    EXPECT_EQ(WellFormedUtf8("\xe2\x80"), "\xef\xbf\xbd\xef\xbf\xbd");
    // The length is given because a plain literal would end at the NUL, a valid character that
    // must survive.
    EXPECT_EQ(WellFormedUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Utf8, APrefixNeverEndsInsideACharacter)
{
    struct Case {
        std::string text;
        // An upper limit: 2 would split C3 AA in the third row, so the cut moves back to 1, while
        // 10 is past the end of 5 bytes and keeps the whole text.
        size_t bytes;
        std::string prefix;
    };
    const Case cases[] = {
        {"T\xc3\xaate", 10, "T\xc3\xaate"},
        {"T\xc3\xaate", 3, "T\xc3\xaa"},
        {"T\xc3\xaate", 2, "T"},
        {"\xe2\x80\x94x", 2, ""},
        {"\xe2\x80\x94x", 3, "\xe2\x80\x94"},
        {"ab\xf0\x9f\x98\x80", 5, "ab"},
        {"abc", 2, "ab"},
        // Bytes that are no character are cut where asked.
        {"a\xaa\xaa\xaa\xaa", 3, "a\xaa\xaa"},
        {"T\xeate", 2, "T\xea"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(Utf8Prefix(c.text, c.bytes)), c.prefix) << c.text << " to " << c.bytes;
}

TEST(JsonString, WritesUtf8AsItIsAndEscapesOnlyWhatJsonNeeds)
{
    struct Case {
        std::string text;
        // Tab and newline are expected in the four-digit form like other control characters, not
        // in JSON's short forms.
        std::string json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"a\tb\n\x1b\x7f", "\"a\\u0009b\\u000a\\u001b\\u007f\""},
        {"T\xc3\xaate", "\"T\xc3\xaate\""},
        {"\xe5\xb1\xb1\xe7\x94\xb0 \xf0\x9f\x98\x80", "\"\xe5\xb1\xb1\xe7\x94\xb0 \xf0\x9f\x98\x80\""},
        // A byte that is not UTF-8 (a file name's Latin-1) stays readable as Latin-1.
        {"T\xeate", "\"T\\u00eate\""},
        {"\xe2\x80", "\"\\u00e2\\u0080\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}
