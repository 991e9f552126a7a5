// A file's text values decoded to UTF-8 from the character set its Specific Character Set
// names: the single-byte sets, UTF-8, ISO 2022 code extensions, and what is kept of a value
// that cannot be converted whole.
#include "dicom/TextCharacterSet.h"
#include "dicom/ToolkitValues.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <gtest/gtest.h>

#include <string>

// Each row is decoded twice, once with the set read back from a dataset and once with the string
// as written. Both must give the same UTF-8, so padding such as the blank after ISO_IR 100 has to
// be tolerated on either way in.
TEST(TextCharacterSet, DecodesEachSetToUtf8)
{
    struct Case {
        const char* name;
        // A backslash separates the values. A leading one leaves the first value empty, which in
        // DICOM stands for the default repertoire, in force until an escape sequence switches to a
        // set named later.
        std::string set;  // Specific Character Set as written
        std::string value;
        // In DICOM a code extension lasts no further than a delimiter, so the Korean row repeats
        // ESC $)C after the ^ before its second group of characters.
        const char* delimiters;
        std::string utf8;
    };
    const char* const value = kValueDelimiters;
    const char* const person = kPersonNameDelimiters;
    // Some literals are split because a hex escape takes in every hex digit after it: "\xf3"
    // directly followed by d would be read as \xf3d. In the last row the first pair, ;3, is the 山
    // of earlier rows, yet both pairs are expected as replacement characters, and only the text
    // before the escape survives.
    const Case cases[] = {
        {"ASCII without a set", "", "Doe^John", person, "Doe^John"},
        {"ASCII in any set, as it is", "ISO_IR 13", "a\\b~c", value, "a\\b~c"},
        {"Latin-1 bytes without a set", "", "T\xeate", value, "Tête"},
        {"Latin-1 bytes in the default set", "ISO_IR 6", "T\xeate", value, "Tête"},
        {"Latin-1", "ISO_IR 100", "T\xeate", value, "Tête"},
        {"Latin-1, padded", "ISO_IR 100 ", "M\xfcller^J\xfcrgen", person, "Müller^Jürgen"},
        {"Latin-2", "ISO_IR 101",
         "\xb3\xf3"
         "d\xbc",
         value, "łódź"},
        {"Cyrillic", "ISO_IR 144", "\xbf\xe3\xe8\xda\xd8\xdd", value, "Пушкин"},
        {"Greek", "ISO_IR 126", "\xc4\xe9\xef\xed\xf5\xf3\xe9\xef\xf2", value, "Διονυσιος"},
        {"Thai", "ISO_IR 166", "\xa1", value, "ก"},
        {"Latin-9", "ISO_IR 203", "\xa4 \xbd", value, "€ œ"},
        {"UTF-8", "ISO_IR 192", "T\xc3\xaate\\Z\xc3\xbcrich", value, "Tête\\Zürich"},
        {"UTF-8 with a stray byte, mended", "ISO_IR 192", "T\xeate", value, "T\uFFFDte"},
        {"GB18030", "GB18030", "\xd5\xc5", value, "张"},
        {"Greek in ISO 2022", "\\ISO 2022 IR 126", "Dionysios=\x1b\x2d\x46\xc4\xe9\xef\xed\xf5\xf3\xe9\xef\xf2", person,
         "Dionysios=Διονυσιος"},
        {"Korean in ISO 2022", "\\ISO 2022 IR 149", "Hong^Gildong=\x1b$)C\xfb\xf3^\x1b$)C\xd1\xce\xd4\xd7", person,
         "Hong^Gildong=洪^吉洞"},
        {"Japanese kanji and kana in ISO 2022", "\\ISO 2022 IR 87",
         "Yamada^Tarou=\x1b$B;3ED\x1b(B^\x1b$BB@O:\x1b(B=\x1b$B$d$^$@\x1b(B^\x1b$B$?$m$&\x1b(B", person,
         "Yamada^Tarou=山田^太郎=やまだ^たろう"},
        {"Japanese katakana and kanji in ISO 2022", "ISO 2022 IR 13\\ISO 2022 IR 87",
         "\xd4\xcf\xc0\xde^\xc0\xdb\xb3=\x1b$B;3ED\x1b(J^\x1b$BB@O:\x1b(J=\x1b$B$d$^$@\x1b(J^\x1b$B$?$m$&\x1b(J",
         person, "ﾔﾏﾀﾞ^ﾀﾛｳ=山田^太郎=やまだ^たろう"},
        {"katakana within kanji", "ISO 2022 IR 13\\ISO 2022 IR 87",
         "\x1b$B;3\xb1"
         "ED\x1b(J",
         value, "山ｱ田"},
        {"supplementary kanji", "\\ISO 2022 IR 159", "\x1b$(D0!\x1b(B", value, "丂"},
        // What cannot be converted whole keeps what it can.
        {"a byte Arabic does not define", "ISO_IR 127", "\xc7\xa1 x", value, "ا\uFFFD x"},
        {"a set no converter knows", "ISO_IR 999", "T\xeate", value, "T\uFFFDte"},
        {"a kanji JIS does not define", "\\ISO 2022 IR 87", "Yamada=\x1b$B;3\x22\x2f\x1b(B", person,
         "Yamada=\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        DcmDataset dataset;
        // Without a set the attribute is left out of the dataset, so these rows also check that an
        // absent attribute decodes like an empty string.
        if (!c.set.empty()) {
            ASSERT_TRUE(dataset.putAndInsertString(DCM_SpecificCharacterSet, c.set.c_str()).good()) << c.name;
        }
        // The set as a file's header gives it.
        ToolkitValues values(dataset);
        EXPECT_EQ(TextCharacterSet(values.AllValues(DCM_SpecificCharacterSet)).Utf8(c.value, c.delimiters), c.utf8)
            << c.name;
        EXPECT_EQ(TextCharacterSet(c.set).Utf8(c.value, c.delimiters), c.utf8) << c.name;
    }
}
