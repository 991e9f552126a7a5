#include "CliOptions.h"
#include "Commands.h"
#include "loading/LoadDataDictionary.h"
#include "loading/RegisterDecoders.h"

#include <map>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    LoadDataDictionary();
    RegisterDecoders();
    using Command = int (*)(const std::vector<std::string>&);
    const std::map<std::string, Command> commands = {
        {"info", RunInfo},
        {"convert", RunConvert},
        {"render", RunRender},
        {"phantom", RunPhantom},
    };
    if (argc < 2)
        return UsageError("no command given");
    const auto command = commands.find(argv[1]);
    if (command == commands.end())
        return UsageError(std::string("unknown command ") + argv[1]);
    return command->second(std::vector<std::string>(argv + 2, argv + argc));
}
