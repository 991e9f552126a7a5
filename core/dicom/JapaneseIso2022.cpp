#include "dicom/JapaneseIso2022.h"

#include "report/Utf8.h"

#include <dcmtk/ofstd/ofchrenc.h>

bool DecodeJapaneseIso2022(const std::string& value, bool katakana, OFCharacterEncoding& iso2022jp, std::string& utf8)
{
    const char kEscape = 0x1b;
    utf8.clear();
    std::string run;       // the 7-bit run read so far
    std::string runStart;  // the designation of G0 in force where it started
    std::string g0;        // the last designation of G0 read
    const auto convertRun = [&]() {
        if (run.empty())
            return true;
        const std::string text = runStart + run;
        OFString converted;
        if (iso2022jp.convertString(text.data(), text.size(), converted).bad())
            return false;
        utf8.append(converted.c_str(), converted.length());
        run.clear();
        runStart = g0;
        return true;
    };
    for (size_t at = 0; at < value.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(value[at]);
        if (c == kEscape) {
            size_t end = at + 1;
            while (end < value.size() && value[end] >= 0x20 && value[end] <= 0x2f)
                ++end;
            const std::string sequence = value.substr(at, end + 1 - at);
            at = end;
            // A designation of G1 (ESC ) I: the katakana) changes nothing of the 7-bit runs.
            if (sequence.size() > 1 && sequence[1] == ')')
                continue;
            g0 = sequence;
            run += sequence;
        } else if (c < 0x80) {
            run += static_cast<char>(c);
        } else if (katakana && c >= 0xa1 && c <= 0xdf) {
            if (!convertRun())
                return false;
            AppendUtf8(utf8, U'\uFF61' + (c - 0xa1));
        } else {
            return false;
        }
    }
    return convertRun();
}
