#include "archive/OutputNames.h"

#include "report/Utf8.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

const char kDefaultNamePattern[] = "{study-date}_{series-number}_{description}";
const char kLogExtension[] = ".log";

namespace {
// Room within a file name of 255 bytes for the uniqueness suffix, the outputs' extensions and
// the hidden temporary an output is written under.
const size_t kLongestName = 120;

// Must agree with the branches of FieldValue: a name added here alone would pass the check and
// give the series' index. The order is that of the error message.
const char* const kFields[] = {"patient", "study-date", "series-number", "description",
                               "modality", "orientation", "uid", "index"};

std::string FieldValue(const DiscoveredSeries& series, const std::string& field)
{
    if (field == "patient")
        return series.patientName;
    if (field == "study-date")
        return series.studyDate;
    if (field == "series-number")
        return series.number;
    if (field == "description")
        return series.description;
    if (field == "modality")
        return series.modality;
    if (field == "orientation")
        return series.orientation;
    if (field == "uid")
        return series.uid;
    // Serves "index", the one known field without a branch above.
    return std::to_string(series.index);
}

bool KnownField(const std::string& field)
{
    return std::find(std::begin(kFields), std::end(kFields), field) != std::end(kFields);
}

// Walks pattern, calling text(piece) for literal text and field(name) for each {name}; false
// at a brace left open, where the walk stops.
template <typename Text, typename Field>
bool WalkPattern(const std::string& pattern, Text text, Field field)
{
    // For "{uid}-a" the calls are text(""), field("uid") and text("-a"). A closing brace with no
    // open one before it is literal text.
    size_t at = 0;
    while (at < pattern.size()) {
        const size_t open = pattern.find('{', at);
        text(pattern.substr(at, open == std::string::npos ? std::string::npos : open - at));
        if (open == std::string::npos)
            return true;
        const size_t close = pattern.find('}', open);
        if (close == std::string::npos)
            return false;
        field(pattern.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return true;
}

bool SafeByte(unsigned char c)
{
    return std::isalnum(c) != 0 || c == '-' || c == '_';
}

// Whether a name keeps a character beyond ASCII: letters and digits of every script are kept,
// the spaces, punctuation and symbols of the blocks where names meet them are not.
bool SafeCharacter(char32_t code)
{
    const std::pair<char32_t, char32_t> unsafe[] = {
        {0x80, 0xbf},      // Latin-1's controls, spaces and signs
        {0xd7, 0xd7},      // the multiplication sign
        {0xf7, 0xf7},      // the division sign
        {0x2000, 0x206f},  // General Punctuation
        {0x3000, 0x303f},  // CJK Symbols and Punctuation
        {0xfeff, 0xfeff},  // the byte order mark
        {0xff01, 0xff0f},  // the fullwidth signs
        {0xff1a, 0xff20},
        {0xff3b, 0xff40},
        {0xff5b, 0xff65},
        {0xfff0, 0xffff},  // Specials, U+FFFD among them
    };
    for (const auto& [low, high] : unsafe) {
        if (code >= low && code <= high)
            return false;
    }
    return true;
}

std::string SafeName(const std::string& raw)
{
    std::string name;
    for (size_t at = 0; at < raw.size();) {
        const unsigned char c = static_cast<unsigned char>(raw[at]);
        const size_t length = c >= 0x80 ? Utf8CharacterLength(raw, at) : 1;
        if (c < 0x80 ? SafeByte(c) : length > 0 && SafeCharacter(Utf8CodePoint(raw, at, length)))
            name.append(raw, at, length);
        else if (name.empty() || name.back() != '_')
            name += '_';
        at += length == 0 ? 1 : length;
    }
    name = std::string(Utf8Prefix(name, kLongestName));
    const size_t first = name.find_first_not_of('_');
    if (first == std::string::npos)
        return "series";
    return name.substr(first, name.find_last_not_of('_') - first + 1);
}

// Used only for comparing: the name handed out keeps its case.
std::string Folded(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}
}  // namespace

Status CheckNamePattern(const std::string& pattern)
{
    std::string unknown;
    const bool closed = WalkPattern(
        pattern, [](const std::string&) {},
        [&unknown](const std::string& field) {
            // Only the first unknown field is kept for the message, and an open brace takes
            // precedence over it.
            if (!KnownField(field) && unknown.empty())
                unknown = "{" + field + "}";
        });
    if (closed && unknown.empty())
        return Status::Ok();
    std::string known;
    for (const char* field : kFields)
        known += std::string(known.empty() ? "" : ", ") + "{" + field + "}";
    return Status::Failure(StatusCode::Refused,
                           "--name knows " + known + ", not " + (closed ? unknown : "an open brace in " + pattern));
}

std::vector<std::string> OutputNames(const SeriesCatalog& catalog, const std::string& pattern)
{
    std::vector<std::string> names;
    // The manifests' files start with "manifest.": no output may take that name.
    std::set<std::string> taken = {"manifest"};
    for (const DiscoveredSeries& series : catalog.series) {
        std::string raw;
        WalkPattern(
            pattern, [&raw](const std::string& text) { raw += text; },
            [&](const std::string& field) { raw += FieldValue(series, field); });
        const std::string base = SafeName(raw);
        std::string name = base;
        // The insertion both tests and reserves a name, suffixed ones included: bases "CT", "ct"
        // and "CT_2" become "CT", "ct_2" and "CT_2_2", as the third meets the second's folded
        // name. The suffix comes after the cut, so such a name can be longer than kLongestName.
        for (int suffix = 2; !taken.insert(Folded(name)).second; ++suffix)
            name = base + "_" + std::to_string(suffix);
        names.push_back(std::move(name));
    }
    return names;
}
