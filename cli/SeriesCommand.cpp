#include "SeriesCommand.h"

#include "CliOptions.h"
#include "discovery/DiscoverSeries.h"
#include "SeriesTable.h"

#include <sys/stat.h>

#include <cstdio>

SeriesCommand::SeriesCommand()
    : CliCommand("series", "Lists the series found under PATH (a folder tree, a DICOMDIR, a file), reading headers"
                           " only.")
{
    line_.Positional("PATH", path_);
    line_.Flag("--json", "one JSON object per series and line, for scripts", json_);
    SkipOption(line_, skip_);
}

CommandEnd SeriesCommand::Run()
{
    struct stat status {};
    if (stat(path_.c_str(), &status) != 0)
        return ExitStatusFor(Status::Failure("cannot read " + path_), Origin::Cli);
    const SeriesCatalog found = DiscoverSeries(path_);
    if (found.series.empty())
        return ExitStatusFor(Status::Failure("no series found in " + path_), Origin::Cli);
    const SeriesCatalog catalog = WithoutSkipped(found, skip_);
    const std::string listing = json_ ? SeriesJsonLines(catalog) : SeriesTable(catalog);
    std::fputs(listing.c_str(), stdout);
    return kExitSuccess;
}
