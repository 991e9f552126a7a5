#pragma once

#include <string>

// What ends a run of text written in another set than the first (ISO 2022 code extensions):
// a value's end, and in a person's name each of its parts too.
extern const char kValueDelimiters[];       // "\"
extern const char kPersonNameDelimiters[];  // "\^="

// The character set a file's text values are written in, as its Specific Character Set
// (0008,0005) names it, and those values decoded to UTF-8 with DCMTK's conversion (glibc's
// iconv in Debian's build). What the program hands on of a file's text goes through Utf8.
//
// A value of ASCII only (no byte above 0x7f, no escape) is handed on as it is, whatever the set:
// that costs one look at its bytes. Without a set, or with the default one (ISO_IR 6), bytes
// above 0x7f are read as Latin-1, as many writers meant them; ISO_IR 192 is taken as it is,
// mended. Japanese with kanji in ISO 2022 (IR 87, IR 159, with IR 13's katakana or not),
// which DCMTK cannot select over glibc's iconv, is read by DecodeJapaneseIso2022, and Latin-9
// (ISO_IR 203), which DCMTK 3.6.7 does not know, by iconv's ISO-8859-15. Whatever is not
// UTF-8 at the end (a byte the set does not define, a set no converter knows) becomes U+FFFD,
// the rest of the value kept: a single-byte set's characters one by one, ASCII as it is.
class TextCharacterSet {
public:
    // The set a Specific Character Set of these values names (every value, as the attribute
    // gives them; none when empty).
    explicit TextCharacterSet(std::string specificCharacterSet);

    // value, as read from an attribute of item (every value, or one), in UTF-8; delimiters are
    // kValueDelimiters, or kPersonNameDelimiters for a value of VR PN.
    std::string Utf8(const std::string& value, const char* delimiters = kValueDelimiters) const;

private:
    std::string set_;  // the attribute's values, trimmed of spaces at either end
};
