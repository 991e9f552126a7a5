/*
 * Keeps a command's declared arguments and options in two lists and derives everything else from
 * them: the synopsis, the help and the parsing. Parse walks the line once and writes straight into
 * the callers' variables, through the pointers and readers stored at declaration, so those
 * variables must outlive the line. It notes the first problem but reads on, because a later --help
 * or --version overrides it. Declarations have to come before Parse, and positional ones in the
 * order the user types them.
 */
#include "CommandLine.h"

#include <algorithm>
#include <utility>

namespace {
const char kHelp[] = "--help";
const char kVersion[] = "--version";
const char kEndOfOptions[] = "--";

Status Problem(const std::string& message)
{
    return Status::Failure(StatusCode::Refused, message);
}
}  // namespace

CommandLine::CommandLine(std::string command, std::string summary)
    : command_(std::move(command)), summary_(std::move(summary))
{
}

void CommandLine::Positional(const std::string& name, std::string& target)
{
    positional_.push_back({name, &target});
}

void CommandLine::Flag(const std::string& name, const std::string& help, bool& given)
{
    // The empty value name is what marks a flag for Parse, Synopsis and Help; its reader ignores
    // the text it is passed.
    options_.push_back({name, "", help, [&given](const std::string&, const std::string&) {
                            given = true;
                            return Status::Ok();
                        }});
}

// valueName must not be empty, or Parse would treat the option as a flag and hand read an empty
// text.
void CommandLine::Value(const std::string& name, const std::string& valueName, const std::string& help,
                        ValueReader read)
{
    options_.push_back({name, valueName, help, std::move(read)});
}

// Copies the options other has at this moment; any declared on it later are not taken over. other
// must not be this line itself, since push_back may move the list being walked.
void CommandLine::Adopt(const CommandLine& other, const std::vector<std::string>& except,
                        std::vector<std::string>& given)
{
    for (const Option& option : other.options_) {
        if (std::find(except.begin(), except.end(), option.name) != except.end())
            continue;
        const bool takesValue = !option.valueName.empty();
        options_.push_back({option.name, option.valueName, option.help,
                            [read = option.read, takesValue, &given](const std::string& name, const std::string& text) {
                                // Recorded before the text is read, so a refused value is in given
                                // as well. "--size=64" is recorded as two entries, "--size" and
                                // "64".
                                given.push_back(name);
                                if (takesValue)
                                    given.push_back(text);
                                return read(name, text);
                            }});
    }
}

std::vector<std::string> CommandLine::PositionalNames() const
{
    std::vector<std::string> names;
    for (const Argument& argument : positional_)
        names.push_back(argument.name);
    return names;
}

std::vector<CommandLine::OptionText> CommandLine::Options() const
{
    std::vector<OptionText> options;
    for (const Option& option : options_)
        options.push_back({option.name, option.valueName, option.help});
    // These two are not in options_: Parse recognizes them by itself, and Synopsis, which walks
    // options_, leaves them out.
    options.push_back({kHelp, "", "prints this help"});
    options.push_back({kVersion, "", "prints the program's name, version and license"});
    return options;
}

std::vector<std::string> CommandLine::Choices(const std::string& valueName)
{
    std::vector<std::string> choices;
    size_t start = 0;
    // For "name|position", 13 characters long, the bar at 4 gives "name", then start is 5 and the
    // end at 13 gives "position"; start becomes 14 and the loop ends. The <= lets a trailing bar
    // yield an empty word, which rejects the whole name.
    while (start <= valueName.size()) {
        const size_t bar = std::min(valueName.find('|', start), valueName.size());
        const std::string word = valueName.substr(start, bar - start);
        const bool lowerCase = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        });
        // One word that is not lower-case rejects all of them: "N|UID" already fails at "N".
        if (!lowerCase)
            return {};
        choices.push_back(word);
        start = bar + 1;
    }
    // A single word such as "path" offers no choice, so it counts as a placeholder.
    return choices.size() < 2 ? std::vector<std::string>() : choices;
}

std::string CommandLine::Synopsis() const
{
    std::string synopsis = command_;
    for (const Argument& argument : positional_)
        synopsis += " " + argument.name;
    for (const Option& option : options_)
        synopsis += " [" + option.name + (option.valueName.empty() ? "" : " " + option.valueName) + "]";
    return synopsis;
}

std::string CommandLine::Help() const
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const OptionText& option : Options())
        rows.emplace_back(option.name + (option.valueName.empty() ? "" : " " + option.valueName), option.help);
    // The widest left column sets where the help texts start. With a width of 12, "--help" is
    // followed by 12 - 6 + 2 = 8 spaces.
    size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.size());

    std::string help = "usage: quarnel-cli " + Synopsis() + "\n" + summary_ + "\noptions, anywhere on the line:\n";
    for (const auto& [left, right] : rows)
        help += "  " + left + std::string(width - left.size() + 2, ' ') + right + "\n";
    return help + Conventions();
}

std::string CommandLine::Conventions()
{
    return "--OPTION=VALUE is --OPTION VALUE; \"--\" ends the options: every argument after it is a path,"
           " even one that starts with \"--\"\n";
}

// Only the full name matches, not an abbreviation; of two options with the same name the first
// declared is found. The pointer holds until another option is declared.
const CommandLine::Option* CommandLine::Find(const std::string& name) const
{
    for (const Option& option : options_)
        if (option.name == name)
            return &option;
    return nullptr;
}

// Targets are written as the arguments are met, so after a failure, or a request for help, some
// may already be set; use them only when the result is ok and ask is Run.
Status CommandLine::Parse(const std::vector<std::string>& arguments, Ask& ask) const
{
    ask = Ask::Run;
    // The line is read to its end after a problem, for a --help or --version further on.
    Status problem;
    // Keeps the first failure and drops later ones; passing it an ok status changes nothing.
    auto note = [&problem](Status status) {
        if (problem.ok())
            problem = std::move(status);
    };
    // Counts the positional arguments met, including surplus and empty ones.
    size_t met = 0;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first "--" ends the options; a second one is an ordinary positional argument.
        if (!optionsEnded && argument == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        // Returns ok even when a problem was noted earlier, which is how help wins over a faulty
        // line.
        if (!optionsEnded && (argument == kHelp || argument == kVersion)) {
            ask = argument == kHelp ? Ask::Help : Ask::Version;
            return Status::Ok();
        }
        // A single dash does not make an option: "-x" is positional, and so is an empty argument.
        if (optionsEnded || argument.rfind("--", 0) != 0) {
            if (met >= positional_.size())
                note(Problem("unexpected argument " + (argument.empty() ? "\"\"" : argument)));
            else if (argument.empty())
                note(Problem(positional_[met].name + " is an empty path"));
            else
                *positional_[met].target = argument;
            // Counted even when refused, so that the next argument still goes to its own place and
            // is not reported as missing.
            ++met;
            continue;
        }
        // "--name=text" is "--name text"; the name alone decides which option it is.
        const size_t equals = argument.find('=');
        const bool joined = equals != std::string::npos;
        // Without "=" the position is npos, and substr then gives the whole argument.
        const std::string name = argument.substr(0, equals);
        // Has to come before Find, which does not know these two names and would lead to "unknown
        // option".
        if (joined && (name == kHelp || name == kVersion)) {
            note(Problem(name + " takes no value"));
            continue;
        }
        const Option* option = Find(name);
        if (option == nullptr) {
            note(Problem("unknown option " + argument));
            continue;
        }
        const bool takesValue = !option->valueName.empty();
        if (joined && !takesValue) {
            note(Problem(name + " takes no value"));
            continue;
        }
        // Only the first "=" splits, so later ones stay in the value. "--order=" hands the reader
        // an empty text, and the reader decides whether that will do.
        if (joined) {
            note(option->read(name, argument.substr(equals + 1)));
            continue;
        }
        if (takesValue && i + 1 == arguments.size()) {
            note(Problem(argument + " needs a value"));
            continue;
        }
        // ++i consumes the value, so the loop does not read it again as an argument: in "--size
        // --help" the reader gets "--help". argument still refers to the option's name.
        note(option->read(argument, takesValue ? arguments[++i] : std::string()));
    }
    if (!problem.ok())
        return problem;
    // Judged only when nothing else was wrong, since a mistyped option would often explain the
    // missing argument better.
    if (met < positional_.size()) {
        std::string names;
        // Joins the names as in a sentence: two give "FOLDER and OUT", three give "A, B and C".
        for (size_t k = 0; k < positional_.size(); ++k)
            names += (k == 0 ? "" : k + 1 == positional_.size() ? " and " : ", ") + positional_[k].name;
        return Problem(command_ + " takes " + names);
    }
    return Status::Ok();
}
