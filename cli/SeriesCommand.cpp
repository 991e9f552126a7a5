/*
 * Finds the series under a path and prints them as a table or as JSON lines, with the kinds named
 * by the skip option taken out in between.
 */
#include "SeriesCommand.h"

#include "CliOptions.h"
#include "discovery/SeriesFields.h"
#include "SeriesTable.h"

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
    SeriesCatalog found;
    const Status read = FindSeries(path_, found);
    if (!read.ok())
        return ExitStatusFor(read, Origin::Cli);
    // Tested before skipping: a path without series is a failure, but when all that were found are
    // skipped the command succeeds, printing just the table's header line or, with --json,
    // nothing.
    if (found.series.empty())
        return ExitStatusFor(Status::Failure("no series found in " + path_), Origin::Cli);
    const SeriesCatalog catalog = WithoutSkipped(found, skip_);
    const std::string listing = json_ ? SeriesJsonLines(catalog) : SeriesTable(catalog);
    std::fputs(listing.c_str(), stdout);
    return kExitSuccess;
}
