#include "CliLoad.h"

#include "discovery/PathSeries.h"
#include "series/LoadSeries.h"
#include "SeriesTable.h"

namespace {
LoadOptions OptionsFor(const SeriesArguments& arguments)
{
    LoadOptions options;
    options.order = arguments.order;
    options.workers = arguments.workers;
    return options;
}

std::optional<CommandEnd> EndOfLoad(const Status& loaded, const SeriesCatalog& catalog)
{
    if (loaded.ok())
        return std::nullopt;
    if (loaded.code() != StatusCode::SeveralSeries)
        return ExitStatusFor(loaded, Origin::Core);
    return UsageError(loaded.message() + "; pick one with --series N or --series UID:\n" + SeriesTable(catalog) +
                      "(the series' list: quarnel-cli series PATH)");
}
}  // namespace

void SeriesOption(CommandLine& line, std::string& series)
{
    line.Value("--series", "N|UID",
               "the series to take when the path holds several: its number in \"quarnel-cli series\" or its UID",
               [&series](const std::string&, const std::string& text) {
                   series = text;
                   return Status::Ok();
               });
}

std::optional<CommandEnd> LoadForCli(TVolume& volume, const SeriesArguments& arguments)
{
    SeriesCatalog catalog;
    if (arguments.found != nullptr)
        return EndOfLoad(LoadSeries(volume, arguments.found->files(), OptionsFor(arguments)), catalog);
    return EndOfLoad(LoadPath(volume, arguments.path, arguments.series, OptionsFor(arguments), catalog), catalog);
}

std::optional<CommandEnd> ScanForCli(SeriesScan& scan, const SeriesArguments& arguments)
{
    SeriesCatalog catalog;
    if (arguments.found != nullptr)
        return EndOfLoad(ScanSeries(scan, arguments.found->files(), OptionsFor(arguments)), catalog);
    return EndOfLoad(ScanPath(scan, arguments.path, arguments.series, OptionsFor(arguments), catalog), catalog);
}

std::optional<CommandEnd> ReadForCli(ExportRead& read, const SeriesArguments& arguments)
{
    SeriesCatalog catalog;
    if (arguments.found != nullptr)
        return EndOfLoad(ReadForExport(read, arguments.found->files(), OptionsFor(arguments)), catalog);
    return EndOfLoad(ReadPathForExport(read, arguments.path, arguments.series, OptionsFor(arguments), catalog),
                     catalog);
}
