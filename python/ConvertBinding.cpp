#include "Bindings.h"
#include "Commands.h"
#include "QuietConsole.h"

#include <memory>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {
// A keyword's value as quarnel-cli's option text: a number or a text as Python writes it, a
// sequence joined by "," and a pair within it by ":" (clip=((0, 9), (0, 9), (2, 5)) is
// --clip=0:9,0:9,2:5, pitch=(1, 1, 2) is --pitch=1,1,2).
std::string OptionText(const py::handle& value, const char* separator = ",")
{
    if (py::isinstance<py::str>(value) || !py::isinstance<py::sequence>(value))
        return py::str(value);
    std::string text;
    for (const py::handle& item : value)
        text += (text.empty() ? "" : separator) + OptionText(item, ":");
    return text;
}

// The keywords as the options of quarnel-cli convert's line: name_with_underscores=value is
// --name-with-underscores=value, True a flag given, False and None one left out.
std::vector<std::string> OptionArguments(const py::kwargs& options)
{
    std::vector<std::string> arguments;
    for (const auto& [key, value] : options) {
        std::string name = "--" + py::str(key).cast<std::string>();
        for (char& c : name)
            c = c == '_' ? '-' : c;
        if (value.is_none() || (py::isinstance<py::bool_>(value) && !value.cast<bool>()))
            continue;
        arguments.push_back(py::isinstance<py::bool_>(value) ? name : name + "=" + OptionText(value));
    }
    return arguments;
}

std::unique_ptr<CliCommand> ConvertCommandLine()
{
    for (auto& command : MakeCommands())
        if (command->line().command() == "convert")
            return std::move(command);
    throw QuarnelError("quarnel-cli has no convert command");
}

void Convert(const std::string& path, const std::string& out, bool verbose, const py::kwargs& options)
{
    // The paths after "--", so that they are paths whatever they start with.
    std::vector<std::string> arguments = OptionArguments(options);
    arguments.insert(arguments.end(), {"--", path, out});
    const std::unique_ptr<CliCommand> command = ConvertCommandLine();
    CommandLine::Ask ask = CommandLine::Ask::Run;
    const Status parsed = command->line().Parse(arguments, ask);
    if (!parsed.ok())
        throw QuarnelUsageError(parsed.message());
    if (ask != CommandLine::Ask::Run)
        throw QuarnelUsageError("help and version are not options of convert");
    ExitStatus status = kExitSuccess;
    std::string problem;
    std::string text;
    {
        py::gil_scoped_release released;
        QuietConsole console(verbose);
        const CommandEnd end = command->Run();
        status = end.status();
        problem = end.usageProblem();
        text = console.Take();
    }
    if (status == kExitUsage)
        throw QuarnelUsageError(problem);
    if (status != kExitSuccess)
        throw QuarnelError(LastLine(text));
}
}  // namespace

void BindConvert(py::module_& module)
{
    module.def("convert", &Convert, py::arg("path"), py::arg("out"), py::kw_only(), py::arg("verbose") = false,
               R"(Converts the series at path into out as "quarnel-cli convert PATH OUT" does, with its
options as keywords: size=256 is --size 256, flip=True is --flip, values="rescaled",
clip=((0, 99), (0, 99), (10, 40)) or clip="0:99,0:99,10:40", pitch=(1, 1, 2),
series=3, gzip_level=6 is --gzip-level 6 (every option quarnel-cli convert --help names).
The console lines are printed only when verbose. Raises quarnel.UsageError with
quarnel-cli's message for an option it refuses, quarnel.Error for a load or a write that
failed.)");
}
