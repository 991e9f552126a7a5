#include "InfoCommand.h"

#include "CliLoad.h"
#include "CliOptions.h"
#include "InfoLines.h"
#include "volume/TVolume.h"

#include <cstdio>

InfoCommand::InfoCommand()
    : CliCommand("info", "Loads the series in FOLDER and prints its size, voxel pitch (mm) and value range as JSON.")
{
    line_.Positional("FOLDER", series_.path);
    SliceOrderOption(line_, series_.order);
    SeriesOption(line_, series_);
}

CommandEnd InfoCommand::Run()
{
    TVolume volume;
    if (const std::optional<CommandEnd> failed = LoadForCli(volume, series_))
        return *failed;
    const InfoLines lines = DescribeVolume(volume);
    for (const std::string& warning : lines.warnings)
        std::fputs(warning.c_str(), stderr);
    std::fputs(lines.json.c_str(), stdout);
    return kExitSuccess;
}
