/*
 * Picks the command that the first argument names, lets its line parse the remaining arguments,
 * and turns the outcome into printed text and an exit status. MakeCommands is the single table
 * behind this: the dispatcher, the usage line and the program help each build a fresh set from it,
 * so a command added there appears in all three. Text the user asked for goes to standard output
 * with success, while usage problems go to standard error with kExitUsage.
 */
#include "Commands.h"

#include "CommandEnd.h"
#include "ConvertAllCommand.h"
#include "ConvertCommand.h"
#include "InfoCommand.h"
#include "PhantomCommand.h"
#include "RenderCommand.h"
#include "SeriesCommand.h"

#include <cstdio>
#include <memory>

std::vector<std::unique_ptr<CliCommand>> MakeCommands()
{
    std::vector<std::unique_ptr<CliCommand>> commands;
    commands.push_back(std::make_unique<InfoCommand>());
    commands.push_back(std::make_unique<ConvertCommand>());
    commands.push_back(std::make_unique<ConvertAllCommand>());
    commands.push_back(std::make_unique<RenderCommand>());
    commands.push_back(std::make_unique<SeriesCommand>());
    commands.push_back(std::make_unique<PhantomCommand>());
    return commands;
}

namespace {
const char kVersionText[] = "quarnel-cli " QUARNEL_VERSION "\nCopyright (c) " QUARNEL_COPYRIGHT
                            "\nLicense: " QUARNEL_LICENSE ", in the file LICENSE: free to use, change and share, with"
                            " no warranty.\n";

std::string UsageLine()
{
    std::string usage = "usage: quarnel-cli ";
    const auto commands = MakeCommands();
    for (size_t i = 0; i < commands.size(); ++i)
        usage += (i == 0 ? "" : " | ") + commands[i]->line().Synopsis();
    return usage;
}

std::string ProgramHelp()
{
    std::string help = "usage: quarnel-cli COMMAND ARGUMENTS [OPTIONS], the options anywhere on the line\n";
    for (const auto& command : MakeCommands())
        help += "  " + command->line().Synopsis() + "\n      " + command->line().summary() + "\n";
    help += "\"quarnel-cli COMMAND --help\" tells a command's options, \"quarnel-cli --version\" the version.\n" +
            CommandLine::Conventions() + "exit status:";
    // The success meaning is joined with a space and the others with a comma, so the sentence
    // reads properly only while success comes first in ExitStatusMeanings.
    for (const ExitStatusMeaning& meaning : ExitStatusMeanings())
        help += (meaning.status == kExitSuccess ? " " : ", ") + std::to_string(meaning.status) + " " + meaning.brief;
    return help + "\n";
}

// Prints "quarnel-cli: <problem>" and the usage line of every command on standard error.
int PrintUsageError(const std::string& problem)
{
    std::fprintf(stderr, "quarnel-cli: %s\n%s\n", problem.c_str(), UsageLine().c_str());
    return kExitUsage;
}

int Answer(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    return kExitSuccess;
}

// The answer of a line that names no command: its first --help or --version before any "--",
// else the problem.
int AnswerWithoutCommand(const std::vector<std::string>& arguments, const std::string& problem)
{
    for (const std::string& argument : arguments) {
        // Words after "--" are not options, so "foo -- --help" reports the unknown command foo
        // instead of printing the help.
        if (argument == "--")
            break;
        if (argument == "--help")
            return Answer(ProgramHelp());
        if (argument == "--version")
            return Answer(kVersionText);
    }
    return PrintUsageError(problem);
}
}  // namespace

int RunQuarnelCli(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return PrintUsageError("no command given");
    const std::string& name = arguments[0];
    for (const auto& command : MakeCommands()) {
        if (command->line().command() != name)
            continue;
        CommandLine::Ask ask = CommandLine::Ask::Run;
        // Parse gets the arguments without the command's name. A parse failure is reported before
        // ask is looked at, and the command runs only if ask is still Run.
        const Status parsed = command->line().Parse({arguments.begin() + 1, arguments.end()}, ask);
        if (!parsed.ok())
            return PrintUsageError(parsed.message());
        switch (ask) {
        case CommandLine::Ask::Help:
            return Answer(command->line().Help());
        case CommandLine::Ask::Version:
            return Answer(kVersionText);
        case CommandLine::Ask::Run:
            break;
        }
        const CommandEnd end = command->Run();
        // A command can also find a usage problem while it runs, for instance a size that does not
        // fit the series; it is printed here with the usage line. Other statuses pass through
        // unchanged.
        return end.status() == kExitUsage ? PrintUsageError(end.usageProblem()) : end.status();
    }
    // rfind with position 0 tests only the start of the name: "--foo" becomes "unknown option
    // --foo", and "foo" becomes "unknown command foo".
    return AnswerWithoutCommand(arguments, (name.rfind("--", 0) == 0 ? "unknown option " : "unknown command ") + name);
}
