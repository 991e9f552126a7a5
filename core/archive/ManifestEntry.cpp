/*
 * Writes a manifest entry as one line of JSON and reads such a line back. ParseManifestLine moves
 * a FlatJson reader through the text: it takes a key, and ReadField chooses by that key the member
 * to fill and the kind of value to expect. The reader covers the forms the writer produces and is
 * no general JSON parser, so a new field needs a change on both sides.
 */
#include "archive/ManifestEntry.h"

#include "report/JsonString.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Three decimals are kept: 1.25 is written as "1.250".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// A reader of the flat objects ManifestLine writes: strings, numbers and arrays of strings.
class FlatJson {
public:
    // Keeps a reference, so the text must outlive the reader.
    explicit FlatJson(const std::string& text) : text_(text) {}

    // Moves on only when c comes next. After false the position is unchanged, so a caller can try
    // another character at the same place.
    bool Take(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool AtEnd() const { return at_ == text_.size(); }

    bool String(std::string& value)
    {
        value.clear();
        if (!Take('"'))
            return false;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c == '\\') {
                if (at_ >= text_.size())
                    return false;
                c = text_[at_++];
                if (c == 'u') {
                    if (at_ + 4 > text_.size())
                        return false;
                    c = static_cast<char>(std::strtol(text_.substr(at_, 4).c_str(), nullptr, 16));
                    at_ += 4;
                } else if (c != '"' && c != '\\') {
                    return false;
                }
            }
            value += c;
        }
        return Take('"');
    }

    bool Number(double& value)
    {
        // The terminating zero of c_str() keeps strtod within the text; a stop at the start means
        // that no number was there.
        const char* start = text_.c_str() + at_;
        char* stop = nullptr;
        value = std::strtod(start, &stop);
        if (stop == start)
            return false;
        at_ += static_cast<size_t>(stop - start);
        return true;
    }

    bool Strings(std::vector<std::string>& values)
    {
        values.clear();
        if (!Take('['))
            return false;
        // The empty array is handled first, because the loop demands a string after the bracket
        // and after each comma.
        if (Take(']'))
            return true;
        do {
            values.emplace_back();
            if (!String(values.back()))
                return false;
        } while (Take(','));
        return Take(']');
    }

private:
    const std::string& text_;
    size_t at_ = 0;
};

bool ReadField(FlatJson& json, const std::string& key, ManifestEntry& entry)
{
    double number = 0;
    std::string text;
    if (key == "name")
        return json.String(entry.name);
    if (key == "uid")
        return json.String(entry.uid);
    if (key == "source")
        return json.String(entry.source);
    if (key == "fingerprint")
        return json.String(entry.fingerprint);
    if (key == "options")
        return json.String(entry.options);
    if (key == "message")
        return json.String(entry.message);
    if (key == "outputs")
        return json.Strings(entry.outputs);
    // A status other than the two words makes the whole line invalid.
    if (key == "status") {
        entry.done = json.String(text) && text == "done";
        return text == "done" || text == "failed";
    }
    // Keys not matched so far must hold a number. An unknown key with a number is read and
    // dropped, while one with a string fails the line.
    if (!json.Number(number))
        return false;
    if (key == "index")
        entry.index = static_cast<int32_t>(number);
    else if (key == "files")
        entry.files = static_cast<int32_t>(number);
    else if (key == "seconds")
        entry.seconds = number;
    return true;
}
}  // namespace

std::string ManifestLine(const ManifestEntry& entry)
{
    std::string outputs;
    for (const std::string& output : entry.outputs)
        outputs += (outputs.empty() ? "" : ",") + JsonString(output);
    return "{\"name\":" + JsonString(entry.name) + ",\"uid\":" + JsonString(entry.uid) +
           ",\"index\":" + std::to_string(entry.index) + ",\"source\":" + JsonString(entry.source) +
           ",\"files\":" + std::to_string(entry.files) + ",\"fingerprint\":" + JsonString(entry.fingerprint) +
           ",\"options\":" + JsonString(entry.options) + ",\"outputs\":[" + outputs + "],\"status\":\"" +
           (entry.done ? "done" : "failed") + "\",\"message\":" + JsonString(entry.message) +
           ",\"seconds\":" + Number(entry.seconds) + "}\n";
}

bool ParseManifestLine(const std::string& line, ManifestEntry& entry)
{
    // Callers may reuse one entry for many lines: without the reset, a field absent from this line
    // would keep the value of the previous one.
    entry = ManifestEntry();
    FlatJson json(line);
    if (!json.Take('{'))
        return false;
    bool sawName = false;
    do {
        std::string key;
        if (!json.String(key) || !json.Take(':') || !ReadField(json, key, entry))
            return false;
        sawName = sawName || key == "name";
    } while (json.Take(','));
    // A line cut short lacks its closing brace, and an entry without a name could not be looked
    // up, so both are refused. Other fields may be absent and keep their defaults.
    return json.Take('}') && json.AtEnd() && sawName;
}
