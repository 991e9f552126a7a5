/*
 * Parses a data dictionary text file into toolkit entries, line by line: a line is split at tabs,
 * then its tag, VR, name, multiplicity and version are read from the fields. The helpers answer a
 * form they do not take with an empty optional or false, and ReadDictionaryFile turns that into a
 * refusal of the whole file. Entries gather in a local list and reach the dictionary only after
 * the last line has parsed, so a refusal leaves the dictionary as it was.
 */
#include "toolkit/DictionaryFile.h"

#include <dcmtk/dcmdata/dcdicent.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcvr.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
// The toolkit's isspace in the C locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Drops spaces inside the text as well as at its ends, so "1 - n" becomes "1-n".
std::string WithoutSpaces(const std::string& text)
{
    std::string kept;
    for (const char c : text)
        if (!IsSpace(c))
            kept += c;
    return kept;
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Hex digits alone, up to 16 bits; nothing for any other form.
std::optional<unsigned> HexNumber(const std::string& text)
{
    // Four digits at most keep the value within 0xFFFF, so the casts to Uint16 in
    // ReadDictionaryFile lose nothing.
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (!IsHexDigit(c))
            return std::nullopt;
        // Digits come before letters in ASCII, so c <= '9' picks them out. For a letter, | 0x20
        // makes it lower case: 'C' gives 'c' - 'a' + 10 = 12.
        value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
}

// A range of group or element numbers with both ends included; a single number has low equal to
// high and keeps the unspecified restriction.
struct TagPart {
    unsigned low = 0;
    unsigned high = 0;
    DcmDictRangeRestriction restriction = DcmDictRange_Unspecified;
};

// "gggg", "gggg-hhhh" (even by default) or "gggg-r-hhhh" with r one of o, e, u.
std::optional<TagPart> ParseTagPart(const std::string& text)
{
    TagPart part;
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        const std::optional<unsigned> low = HexNumber(text);
        if (!low)
            return std::nullopt;
        part.low = part.high = *low;
        return part;
    }
    const std::optional<unsigned> low = HexNumber(text.substr(0, dash));
    const std::string rest = text.substr(dash + 1);
    const size_t second = rest.find('-');
    std::optional<unsigned> high;
    if (second == std::string::npos) {
        high = HexNumber(rest);
        part.restriction = DcmDictRange_Even;
    } else {
        // second counts from the start of rest, so 1 means exactly one letter between the dashes:
        // "6000-o-60ff" leaves "o-60ff". It also guarantees that rest[0] and rest.substr(2) are
        // within the text.
        if (second != 1)
            return std::nullopt;
        high = HexNumber(rest.substr(2));
        switch (rest[0]) {
            case 'o':
            case 'O':
                part.restriction = DcmDictRange_Odd;
                break;
            case 'e':
            case 'E':
                part.restriction = DcmDictRange_Even;
                break;
            case 'u':
            case 'U':
                part.restriction = DcmDictRange_Unspecified;
                break;
            default:
                return std::nullopt;
        }
    }
    if (!low || !high)
        return std::nullopt;
    part.low = *low;
    part.high = *high;
    return part;
}

// A parsed tag field: the group and element ranges, and the private creator when one was quoted
// between them.
struct TagField {
    TagPart group;
    TagPart element;
    std::string creator;  // empty: none
};

// "(group,element)" or "(group,"creator",element)".
std::optional<TagField> ParseTagField(const std::string& field)
{
    const std::string text = Trimmed(field);
    // The length test comes first so that front() and back() have a character to read, and so that
    // one character cannot serve as both brackets.
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return std::nullopt;
    const std::string inner = text.substr(1, text.size() - 2);
    if (inner.find(')') != std::string::npos)
        return std::nullopt;
    // The first comma ends the group. A creator comes after it and is read up to its closing
    // quote, so commas inside the creator do no harm.
    const size_t comma = inner.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    TagField tag;
    std::string element = Trimmed(inner.substr(comma + 1));
    if (!element.empty() && element.front() == '"') {
        const size_t quote = element.find('"', 1);
        if (quote == std::string::npos)
            return std::nullopt;
        // The creator keeps its inner spaces, unlike the numbers, which lose theirs before they
        // are parsed.
        tag.creator = element.substr(1, quote - 1);
        if (tag.creator.size() >= 64)
            return std::nullopt;
        const std::string after = Trimmed(element.substr(quote + 1));
        if (after.empty() || after.front() != ',')
            return std::nullopt;
        // Leaves what follows the second comma, so the element is parsed below in the same way
        // with or without a creator.
        element = after.substr(1);
    }
    const std::optional<TagPart> group = ParseTagPart(WithoutSpaces(inner.substr(0, comma)));
    const std::optional<TagPart> elementPart = ParseTagPart(WithoutSpaces(element));
    if (!group || !elementPart)
        return std::nullopt;
    tag.group = *group;
    tag.element = *elementPart;
    return tag;
}

bool IsVariable(char c)
{
    return c == 'n' || c == 'N';
}

// Digits at text[at...]: their value, at moved past them; nothing when there are none.
std::optional<int> Number(const std::string& text, size_t& at)
{
    const size_t start = at;
    int value = 0;
    // Stops after nine digits, as 999999999 still fits a 32-bit int. A tenth digit is then left at
    // text[at], and the test below refuses the number instead of cutting it short.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 9)
        value = value * 10 + (text[at++] - '0');
    if (at == start || (at < text.size() && text[at] >= '0' && text[at] <= '9'))
        return std::nullopt;
    return value;
}

// "1", "1-3", "1-n", "2-2n", "2n", "n".
bool ParseVm(const std::string& text, int& low, int& high)
{
    if (text.size() == 1 && IsVariable(text[0])) {
        low = 1;
        high = DcmVariableVM;
        return true;
    }
    size_t at = 0;
    const std::optional<int> first = Number(text, at);
    if (!first)
        return false;
    // low is set before the rest of the form is checked, so the two results mean something only
    // when true is returned.
    low = *first;
    if (at == text.size()) {
        high = low;
        return true;
    }
    // A number followed by n alone: "2n" gives low 2 and no upper bound.
    if (IsVariable(text[at]) && at + 1 == text.size()) {
        high = DcmVariableVM;
        return true;
    }
    // ++at steps over the dash and checks that something follows it, so text[at] below is within
    // the text. "1-" is refused here.
    if (text[at] != '-' || ++at == text.size())
        return false;
    if (IsVariable(text[at]) && at + 1 == text.size()) {
        high = DcmVariableVM;
        return true;
    }
    const std::optional<int> second = Number(text, at);
    if (!second)
        return false;
    if (at == text.size()) {
        high = *second;
        return true;
    }
    // The factor before n is read but not kept: "2-2n" gives low 2 and DcmVariableVM, the same as
    // "2-n".
    if (IsVariable(text[at]) && at + 1 == text.size()) {
        high = DcmVariableVM;
        return true;
    }
    return false;
}

// Empty fields are kept: two tabs in a row give an empty field between them, and a line without
// tabs gives one field.
std::vector<std::string> SplitAtTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}
}  // namespace

bool ReadDictionaryFile(DcmDataDictionary& dictionary, const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk, so the line length test below counts
    // carriage returns too.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A C string ends at its first NUL, so a field holding one would be cut short when passed on
    // by c_str().
    if (file.bad() || text.find('\0') != std::string::npos)
        return false;
    std::vector<std::unique_ptr<DcmDictEntry>> entries;
    size_t start = 0;
    while (start < text.size()) {
        const size_t newline = text.find('\n', start);
        // The newline is kept in the line, so it counts towards the length; the last line may lack
        // one.
        const size_t end = newline == std::string::npos ? text.size() : newline + 1;
        std::string line = text.substr(start, end - start);
        start = end;
        // The toolkit reads a line in pieces of DCM_MAXDICTLINESIZE - 1 characters.
        if (line.size() >= DCM_MAXDICTLINESIZE - 1)
            return false;
        // Trailing tabs go before the split, so they add no empty fields. Leading ones stay in
        // line, where a tab makes the first field empty and ParseTagField refuses it.
        while (!line.empty() && IsSpace(line.back()))
            line.pop_back();
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        const std::vector<std::string> fields = SplitAtTabs(line);
        if (fields.size() < 3 || fields.size() > 5)
            return false;
        // A line of three fields has no multiplicity and means exactly one value.
        int vmLow = 1;
        int vmHigh = 1;
        if (fields.size() >= 4 && !ParseVm(WithoutSpaces(fields[3]), vmLow, vmHigh))
            return false;
        const std::string version = fields.size() == 5 ? WithoutSpaces(fields[4]) : "DICOM";
        const std::optional<TagField> tag = ParseTagField(fields[0]);
        if (!tag)
            return false;
        const DcmVR vr(WithoutSpaces(fields[1]).c_str());
        if (vr.getEVR() == EVR_UNKNOWN)
            return false;
        const std::string name = WithoutSpaces(fields[2]);
        // The constructor takes both lower bounds first, then both upper ones. OFTrue makes the
        // entry copy its strings, which it must, as name, version and the creator end with this
        // pass of the loop.
        std::unique_ptr<DcmDictEntry> entry(new DcmDictEntry(
            static_cast<Uint16>(tag->group.low), static_cast<Uint16>(tag->element.low),
            static_cast<Uint16>(tag->group.high), static_cast<Uint16>(tag->element.high), vr, name.c_str(), vmLow,
            vmHigh, version.c_str(), OFTrue, tag->creator.empty() ? nullptr : tag->creator.c_str()));
        entry->setGroupRangeRestriction(tag->group.restriction);
        entry->setElementRangeRestriction(tag->element.restriction);
        entries.push_back(std::move(entry));
    }
    // The dictionary takes ownership of an entry, hence release(). Entries go in by file order.
    for (std::unique_ptr<DcmDictEntry>& entry : entries)
        dictionary.addEntry(entry.release());
    return true;
}
