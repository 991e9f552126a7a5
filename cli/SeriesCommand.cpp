#include "SeriesCommand.h"

#include "discovery/SeriesFields.h"
#include "SeriesTable.h"

#include <cstdio>

SeriesCommand::SeriesCommand()
    : CliCommand("series", "Lists the series found under PATH (a folder tree, a DICOMDIR, a file), reading headers"
                           " only.")
{
    line_.Positional("PATH", path_);
    line_.Flag("--json", "one JSON object per series and line, for scripts", json_);
}

CommandEnd SeriesCommand::Run()
{
    SeriesCatalog catalog;
    const Status found = FindSeries(path_, catalog);
    if (!found.ok())
        return ExitStatusFor(found, Origin::Cli);
    if (catalog.series.empty())
        return ExitStatusFor(Status::Failure("no series found in " + path_), Origin::Cli);
    const std::string listing = json_ ? SeriesJsonLines(catalog) : SeriesTable(catalog);
    std::fputs(listing.c_str(), stdout);
    return kExitSuccess;
}
