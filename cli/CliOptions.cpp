/*
 * Builds the readers that turn an option's text into a typed value, and declares the options that
 * several commands share. A reader is a closure over its target, so the target must live until the
 * line has been parsed. Each reader here works on a local value or compares whole words, and
 * writes the target only on success, so a refused text leaves it as it was. The number parsers
 * grade a text as a Reading, and Reader turns that grade into a status and its message.
 */
#include "CliOptions.h"

#include <algorithm>
#include <charconv>

namespace {
// How a value's text read: in its form, in its form but with a number beyond int32, or not
// in its form. The worse of two parts is the larger.
enum class Reading { Read, OutOfRange, Malformed };

// Relies on the order of the enumerators. In "5:99999999999" the parts grade Read and OutOfRange,
// so the pair is OutOfRange; in "x:99999999999" the malformed part wins, and the message explains
// the form instead of the range.
Reading Worse(Reading a, Reading b)
{
    return std::max(a, b);
}

// from_chars skips no blanks and accepts no plus sign, and stop must reach the end, so "12a" is
// Malformed. It consumes every digit of a number that is too large, which is why "99999999999"
// still reaches the end and counts as OutOfRange, while value keeps what it held.
Reading ParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || stop != end || (error != std::errc() && error != std::errc::result_out_of_range))
        return Reading::Malformed;
    return error == std::errc() ? Reading::Read : Reading::OutOfRange;
}

// Splits at the first colon, so in "1:2:3" the second part is "2:3", which ParseInt finds
// malformed. The two numbers are not compared: "9:3" reads well.
Reading ParseIntPair(const std::string& text, std::pair<int, int>& value)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return Reading::Malformed;
    return Worse(ParseInt(text.substr(0, colon), value.first), ParseInt(text.substr(colon + 1), value.second));
}

Reading ParseClipBox(const std::string& text, ClipBox& value)
{
    const size_t firstComma = text.find(',');
    // Without a first comma the second is npos too, so the one test below covers both.
    const size_t secondComma = firstComma == std::string::npos ? firstComma : text.find(',', firstComma + 1);
    if (secondComma == std::string::npos)
        return Reading::Malformed;
    // In "0:9,5:7,2:3" the commas are at 3 and 7, so y is the 7 - 3 - 1 = 3 characters from 4,
    // "5:7". A third comma would end up in the z part and make it malformed.
    std::pair<int, int> x, y, z;
    const Reading reading =
        Worse(Worse(ParseIntPair(text.substr(0, firstComma), x),
                    ParseIntPair(text.substr(firstComma + 1, secondComma - firstComma - 1), y)),
              ParseIntPair(text.substr(secondComma + 1), z));
    // Filled whatever the grade, with 0 for a part that was not read; Reader drops the box unless
    // the grade is Read.
    value = ClipBox{x.first, x.second, y.first, y.second, z.first, z.second};
    return reading;
}

Status Refusal(const std::string& option, const std::string& takes)
{
    return Status::Failure(StatusCode::Refused, option + " takes " + takes);
}

// A reader that stores what parse reads in target, or refuses with "<option> <text> is out of
// range" or "<option> takes <form>, not <text>".
template <typename T>
CommandLine::ValueReader Reader(std::optional<T>& target, Reading (*parse)(const std::string&, T&),
                                const std::string& form)
{
    // parse and form are copied into the closure and only target is held by reference, so the
    // reader may outlive this call but not the target.
    return [&target, parse, form](const std::string& option, const std::string& text) {
        // Parsed apart from target, which therefore stays empty, or keeps the value of an earlier
        // use of the option, when this text is refused.
        T value{};
        switch (parse(text, value)) {
        case Reading::Read:
            target = value;
            return Status::Ok();
        case Reading::OutOfRange:
            return Status::Failure(StatusCode::Refused, option + " " + text + " is out of range");
        // Leaves the switch for the refusal below it, which names the wanted form.
        case Reading::Malformed:
            break;
        }
        return Refusal(option, form + ", not " + text);
    };
}

CommandLine::ValueReader SliceOrderName(SliceOrder& target)
{
    return [&target](const std::string& option, const std::string& text) {
        if (text == "name")
            target = SliceOrder::Name;
        else if (text == "position")
            target = SliceOrder::Position;
        else
            return Refusal(option, "name or position, not " + text);
        return Status::Ok();
    };
}
}  // namespace

CommandLine::ValueReader WholeNumber(std::optional<int>& target)
{
    return Reader(target, ParseInt, "a whole number");
}

CommandLine::ValueReader WholeNumberIn(int& target, int lowest, int highest, const std::string& what)
{
    return [&target, lowest, highest, what](const std::string& option, const std::string& text) {
        int value = 0;
        // A number beyond int32 gets the same answer as a malformed one or one outside the limits,
        // since the message states the range anyway. Both limits are themselves accepted.
        if (ParseInt(text, value) != Reading::Read || value < lowest || value > highest)
            return Refusal(option, what + " from " + std::to_string(lowest) + " to " + std::to_string(highest));
        target = value;
        return Status::Ok();
    };
}

CommandLine::ValueReader NumberPair(std::optional<std::pair<int, int>>& target)
{
    // LO above HI is not refused here; a command that needs them in order has to check that
    // itself.
    return Reader(target, ParseIntPair, "LO:HI");
}

CommandLine::ValueReader ClipBoxNumbers(std::optional<ClipBox>& target)
{
    return Reader(target, ParseClipBox, "X0:X1,Y0:Y1,Z0:Z1 as whole numbers");
}

// order is written only when the option is on the line, so the caller's initial value is the
// default.
void SliceOrderOption(CommandLine& line, SliceOrder& order)
{
    line.Value("--order", "name|position",
               "name: the file-name order; position: ascending slice position (default: the file-name order while it "
               "runs along the positions)",
               SliceOrderName(order));
}

void SkipOption(CommandLine& line, SeriesSkip& skip)
{
    line.Value("--skip", "localizer,derived",
               "leaves out localizers (Image Type LOCALIZER), derived series (Image Type DERIVED\\...) or both",
               [&skip](const std::string& option, const std::string& text) {
                   // Starts with both words off, so a second --skip replaces the first instead of
                   // adding to it, and a bad word after a good one changes nothing in skip.
                   SeriesSkip read;
                   size_t start = 0;
                   while (true) {
                       const size_t comma = text.find(',', start);
                       // For "localizer,derived" the comma is at 9: the first word is the 9
                       // characters from 0, then start is 10, no comma follows, and the rest is
                       // "derived". An empty word, as in "localizer," or an empty text, matches
                       // neither name and is refused; a repeated word does no harm.
                       const std::string word = text.substr(start, comma == std::string::npos ? comma : comma - start);
                       if (word == "localizer")
                           read.localizers = true;
                       else if (word == "derived")
                           read.derived = true;
                       else
                           return Refusal(option, "localizer, derived or both (localizer,derived), not " + text);
                       if (comma == std::string::npos)
                           break;
                       start = comma + 1;
                   }
                   skip = read;
                   return Status::Ok();
               });
}

CommandLine::ValueReader PlaneName(ViewPlane& target)
{
    // The match is exact and case-sensitive: "Axial" is refused.
    return [&target](const std::string& option, const std::string& text) {
        if (text == "axial")
            target = ViewPlane::Axial;
        else if (text == "coronal")
            target = ViewPlane::Coronal;
        else if (text == "sagittal")
            target = ViewPlane::Sagittal;
        else
            return Refusal(option, "axial, coronal or sagittal, not " + text);
        return Status::Ok();
    };
}
