#include "InfoCommand.h"

#include "CliLoad.h"
#include "CliOptions.h"
#include "InfoLines.h"
#include "volume/TVolume.h"

#include <cstdio>

InfoCommand::InfoCommand()
    : CliCommand("info", "Loads the series in FOLDER and prints its size, voxel pitch (mm) and value range as JSON.")
{
    line_.Positional("FOLDER", folder_);
    SliceOrderOption(line_, order_);
}

CommandEnd InfoCommand::Run()
{
    TVolume volume;
    const Status loaded = LoadFolderForCli(volume, folder_, order_);
    if (!loaded.ok())
        return ExitStatusFor(loaded, Origin::Core);
    const InfoLines lines = DescribeVolume(volume);
    for (const std::string& warning : lines.warnings)
        std::fputs(warning.c_str(), stderr);
    std::fputs(lines.json.c_str(), stdout);
    return kExitSuccess;
}
