#include "InfoCommand.h"

#include "CliLoad.h"
#include "CliOptions.h"
#include "InfoLines.h"
#include "series/SeriesScan.h"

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
    // Read through rather than held: what info prints needs no values kept, and the memory of
    // a volume of floats cost more to have than its files to read.
    SeriesScan scan;
    if (const std::optional<CommandEnd> failed = ScanForCli(scan, series_))
        return *failed;
    const InfoLines lines = DescribeSeries(scan.geometry, scan.range, scan.attributes);
    for (const std::string& warning : lines.warnings)
        std::fputs(warning.c_str(), stderr);
    std::fputs(lines.json.c_str(), stdout);
    return kExitSuccess;
}
