#include "CommandLine.h"

#include <utility>

CommandLine::CommandLine(std::string countProblem, std::vector<std::reference_wrapper<std::string>> positional)
    : countProblem_(std::move(countProblem)), positional_(std::move(positional))
{
}

void CommandLine::Flag(const std::string& name, bool& given)
{
    options_.push_back({name, false, [&given](const std::string&, const std::string&) {
                            given = true;
                            return Status::Ok();
                        }});
}

void CommandLine::Value(const std::string& name, ValueReader read)
{
    options_.push_back({name, true, std::move(read)});
}

const CommandLine::Option* CommandLine::Find(const std::string& name) const
{
    for (const Option& option : options_)
        if (option.name == name)
            return &option;
    return nullptr;
}

Status CommandLine::Parse(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.rfind("--", 0) != 0) {
            positional.push_back(argument);
            continue;
        }
        const Option* option = Find(argument);
        if (option == nullptr)
            return Status::Failure(StatusCode::Refused, "unknown option " + argument);
        if (option->takesValue && i + 1 == arguments.size())
            return Status::Failure(StatusCode::Refused, argument + " needs a value");
        const Status read = option->read(argument, option->takesValue ? arguments[++i] : std::string());
        if (!read.ok())
            return read;
    }
    if (positional.size() != positional_.size())
        return Status::Failure(StatusCode::Refused, countProblem_);
    for (size_t i = 0; i < positional.size(); ++i)
        positional_[i].get() = positional[i];
    return Status::Ok();
}
