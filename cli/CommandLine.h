#pragma once

#include "report/Status.h"

#include <functional>
#include <string>
#include <vector>

// The one grammar of every quarnel-cli command: positional arguments and options in any order.
// An argument that starts with "--" names an option: a flag stands alone, an option that takes
// a value takes the next argument whatever it looks like (so "--window -50:100" works). An
// option given twice keeps its last value. A path that starts with "--" reads as an option:
// write it as "./--name".
class CommandLine {
public:
    // Reads an option's value text into its target; a failure's message is the usage problem.
    using ValueReader = std::function<Status(const std::string& option, const std::string& text)>;

    // positional receives the positional arguments in order; countProblem is the usage problem
    // told when the line holds another number of them.
    CommandLine(std::string countProblem, std::vector<std::reference_wrapper<std::string>> positional);

    // Declares an option without a value: given becomes true when it is on the line.
    void Flag(const std::string& name, bool& given);
    // Declares an option that takes a value, read by read when it is on the line.
    void Value(const std::string& name, ValueReader read);

    // Reads arguments (those after the command's name) into the targets. The first problem in
    // line order wins ("--x needs a value", "unknown option --x", a value read refuses);
    // the count of positional arguments is judged last. Failures are StatusCode::Refused.
    Status Parse(const std::vector<std::string>& arguments) const;

private:
    struct Option {
        std::string name;
        bool takesValue;
        ValueReader read;
    };

    const Option* Find(const std::string& name) const;

    std::string countProblem_;
    std::vector<std::reference_wrapper<std::string>> positional_;
    std::vector<Option> options_;
};
