#include "dicom/TextCharacterSet.h"

#include "dicom/JapaneseIso2022.h"
#include "dicom/TextBlanks.h"
#include "report/Utf8.h"

#include <dcmtk/dcmdata/dcspchrs.h>
#include <dcmtk/ofstd/ofchrenc.h>

#include <map>
#include <memory>
#include <utility>

const char kValueDelimiters[] = "\\";
const char kPersonNameDelimiters[] = "\\^=";

namespace {
const unsigned char kEscape = 0x1b;

bool PlainAscii(const std::string& value)
{
    for (const unsigned char c : value) {
        if (c >= 0x80 || c == kEscape)
            return false;
    }
    return true;
}

std::string Latin1(const std::string& value)
{
    std::string text;
    for (const unsigned char c : value)
        AppendUtf8(text, c);
    return text;
}

// Whether set is Japanese in code extensions, kanji among them (ISO 2022 IR 87 or 159, with
// ASCII or IR 13), which DCMTK cannot select over glibc's iconv.
bool JapaneseKanji(const std::string& set)
{
    bool kanji = false;
    size_t start = 0;
    while (true) {
        const size_t end = set.find('\\', start);
        const std::string term(WithoutBlanks(std::string_view(set).substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (term == "ISO 2022 IR 87" || term == "ISO 2022 IR 159")
            kanji = true;
        else if (!term.empty() && term != "ISO 2022 IR 6" && term != "ISO 2022 IR 13")
            return false;
        if (end == std::string::npos)
            return kanji;
        start = end + 1;
    }
}

// One set's converter to UTF-8, made once per thread and set: DCMTK's, or for the sets it
// cannot take, iconv's through DCMTK's encoding class: Japanese with kanji, and Latin-9, newer
// than DCMTK 3.6.7.
class Converter {
public:
    explicit Converter(const std::string& set)
    {
        if (JapaneseKanji(set)) {
            route_ = Route::Japanese;
            katakana_ = set.find("ISO 2022 IR 13") != std::string::npos;
            usable_ = encoding_.selectEncoding("ISO-2022-JP-2", "UTF-8").good();
        } else if (set == "ISO_IR 203") {
            route_ = Route::Iconv;
            usable_ = encoding_.selectEncoding("ISO-8859-15", "UTF-8").good();
        } else {
            usable_ = dicomSet_.selectCharacterSet(set.c_str()).good();
        }
        const bool singleByteName = set.rfind("ISO_IR ", 0) == 0 && set != "ISO_IR 192";
        singleByte_ = singleByteName && set.find('\\') == std::string::npos;
    }

    // Whether every byte of the set is a character by itself.
    bool singleByte() const { return singleByte_; }

    bool Convert(const std::string& value, const char* delimiters, std::string& utf8)
    {
        if (!usable_)
            return false;
        if (route_ == Route::Japanese)
            return DecodeJapaneseIso2022(value, katakana_, encoding_, utf8);
        OFString converted;
        const OFCondition status = route_ == Route::Iconv
                                       ? encoding_.convertString(value.data(), value.size(), converted)
                                       : dicomSet_.convertString(value.data(), value.size(), converted, delimiters);
        if (status.bad())
            return false;
        utf8.assign(converted.c_str(), converted.length());
        return true;
    }

private:
    enum class Route { Dicom, Iconv, Japanese };
    Route route_ = Route::Dicom;
    bool katakana_ = false;
    bool usable_ = false;
    bool singleByte_ = false;
    DcmSpecificCharacterSet dicomSet_;
    OFCharacterEncoding encoding_;
};

Converter& ConverterFor(const std::string& set)
{
    // Files name few sets; a run over many odd names starts afresh now and then.
    const size_t kMostSets = 16;
    thread_local std::map<std::string, std::unique_ptr<Converter>> converters;
    if (converters.size() >= kMostSets && converters.count(set) == 0)
        converters.clear();
    std::unique_ptr<Converter>& converter = converters[set];
    if (converter == nullptr)
        converter = std::make_unique<Converter>(set);
    return *converter;
}

// What can be kept of a value the converter could not convert whole: ASCII as it is, escape
// sequences left out, each character of a two-byte set invoked by one (ESC $ ...) as U+FFFD, and
// each byte above 0x7f converted alone in a single-byte set, else U+FFFD.
std::string KeepWhatCan(const std::string& value, const char* delimiters, Converter& converter)
{
    const std::string ends = std::string(delimiters) + "\r\n\f\t";
    std::string kept;
    bool twoByte = false;
    for (size_t at = 0; at < value.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(value[at]);
        if (c == kEscape) {
            size_t end = at + 1;
            while (end < value.size() && value[end] >= 0x20 && value[end] <= 0x2f)
                ++end;
            const std::string intermediates = value.substr(at + 1, end - at - 1);
            if (intermediates == "$" || intermediates == "$(")
                twoByte = true;
            else if (intermediates == "(")
                twoByte = false;
            at = end;
            continue;
        }
        if (ends.find(static_cast<char>(c)) != std::string::npos)
            twoByte = false;
        if (twoByte && c > 0x20 && c < 0x7f) {
            AppendUtf8(kept, U'\uFFFD');
            ++at;
            continue;
        }
        if (c < 0x80) {
            kept += static_cast<char>(c);
            continue;
        }
        std::string alone;
        if (converter.singleByte() && converter.Convert(std::string(1, static_cast<char>(c)), delimiters, alone))
            kept += alone;
        else
            AppendUtf8(kept, U'\uFFFD');
    }
    return kept;
}
}  // namespace

TextCharacterSet::TextCharacterSet(std::string specificCharacterSet) : set_(WithoutBlanks(specificCharacterSet))
{
}

std::string TextCharacterSet::Utf8(const std::string& value, const char* delimiters) const
{
    if (PlainAscii(value))
        return value;
    if (set_.empty() || set_ == "ISO_IR 6" || set_ == "ISO 2022 IR 6")
        return Latin1(value);
    if (set_ == "ISO_IR 192")
        return WellFormedUtf8(value);
    Converter& converter = ConverterFor(set_);
    std::string utf8;
    if (converter.Convert(value, delimiters, utf8))
        return utf8;
    return KeepWhatCan(value, delimiters, converter);
}
