#pragma once

#include "report/Status.h"

#include <functional>
#include <string>
#include <vector>

// The one grammar of every quarnel-cli command: positional arguments and options in any order.
// An argument that starts with "--" names an option: a flag stands alone, an option that takes
// a value takes the next argument whatever it looks like (so "--window -50:100" works), or the
// text after "=" in the same argument ("--size=64", as GNU long options). An option given twice
// keeps its last value. "--" ends the options: every argument after it is positional, so a path
// that starts with "--" comes after it (or is written "./--name"). Every positional argument is
// a path, so an empty one is refused. Every command also answers --help and --version (before
// any "--"), which win over any problem on the line.
// The declarations are also the command's usage and help text: a new option is one call.
class CommandLine {
public:
    // Reads an option's value text into its target; a failure's message is the usage problem.
    using ValueReader = std::function<Status(const std::string& option, const std::string& text)>;

    // What a line that reads well asks for.
    enum class Ask { Run, Help, Version };

    // command is the command's name ("convert"); summary says in a sentence what it does.
    CommandLine(std::string command, std::string summary);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    const std::string& command() const { return command_; }
    const std::string& summary() const { return summary_; }

    // Declares the next positional argument, called name ("FOLDER") in usage and problems.
    void Positional(const std::string& name, std::string& target);
    // Declares an option without a value: given becomes true when it is on the line.
    void Flag(const std::string& name, const std::string& help, bool& given);
    // Declares an option that takes a value, called valueName ("NX") in usage and help, read by
    // read when it is on the line.
    void Value(const std::string& name, const std::string& valueName, const std::string& help, ValueReader read);
    // Declares every option of other but those named in except as this line's own, read as
    // other reads them (into other's targets); each one given is also appended to given as
    // written (the option, then its value), so that the same text can be parsed again by a
    // line like other. other must outlive this line.
    void Adopt(const CommandLine& other, const std::vector<std::string>& except, std::vector<std::string>& given);

    // An option as declared, for the texts made from the declarations (help, manual page,
    // completion). valueName is empty for a flag.
    struct OptionText {
        std::string name;
        std::string valueName;
        std::string help;
    };
    // The positional arguments' names, in order; each is a path.
    std::vector<std::string> PositionalNames() const;
    // The options in the order declared, then --help and --version.
    std::vector<OptionText> Options() const;
    // The values an option takes when its value name lists them: lower-case words joined by
    // "|" ("stored|rescaled" gives stored and rescaled); empty for a value name that stands for
    // what the user writes ("NX", "N|UID", "X,Y,Z") and for a flag.
    static std::vector<std::string> Choices(const std::string& valueName);

    // The command, its positional arguments and its options, in the order declared:
    // "convert FOLDER OUT [--clip X0:X1,Y0:Y1,Z0:Z1] [--size NX] [--flip] [--nrrd]".
    std::string Synopsis() const;
    // "usage: quarnel-cli <synopsis>", the summary, then one line per option (--help and
    // --version too), then Conventions(); each line ends in a newline.
    std::string Help() const;
    // The line, ending in a newline, that tells "--OPTION=VALUE" and "--", as every help says it.
    static std::string Conventions();

    // Reads arguments (those after the command's name) into the targets and sets ask. A
    // --help or --version (as an option, not as a value) asks for that, whatever else the line
    // holds; the first one counts. Otherwise the first problem in line order wins ("--x needs
    // a value", "unknown option --x", "--flip takes no value", a value read refuses,
    // "unexpected argument x", "OUT is an empty path"); too few positional arguments are judged
    // last ("convert takes FOLDER and OUT"). Failures are StatusCode::Refused.
    Status Parse(const std::vector<std::string>& arguments, Ask& ask) const;

private:
    struct Option {
        std::string name;
        std::string valueName;  // empty for a flag
        std::string help;
        ValueReader read;
    };
    struct Argument {
        std::string name;
        std::string* target;
    };

    const Option* Find(const std::string& name) const;

    std::string command_;
    std::string summary_;
    std::vector<Argument> positional_;
    std::vector<Option> options_;
};
