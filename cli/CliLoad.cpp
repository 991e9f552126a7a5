/*
 * Carries a command's series arguments into the core's loading functions and turns the resulting
 * status into the way the command ends. Each entry point takes one of two routes: a series already
 * found goes through WithVolumeOf, which picks its files without a search, and otherwise the path
 * and the series text go to a function that also fills a catalog. The load and scan entries pass
 * their status to EndOfLoad at once, while ReadForCli returns it bare and leaves that step to its
 * caller.
 */
#include "CliLoad.h"

#include "discovery/PathSeries.h"
#include "series/LoadSeries.h"
#include "CliOptions.h"
#include "SeriesTable.h"

#include <functional>
#include <limits>

LoadOptions LoadOptionsFor(const SeriesArguments& arguments)
{
    LoadOptions options;
    options.order = arguments.order;
    options.workers = arguments.workers;
    options.volume = arguments.volume;
    return options;
}

// The codes are told apart in turn: a missing choice of volume or series becomes a usage error,
// which is returned unprinted, and what remains goes to ExitStatusFor, which prints it. The
// catalog is read only for the several-series case, so it must be the one the same load filled.
std::optional<CommandEnd> EndOfLoad(const Status& loaded, const SeriesCatalog& catalog)
{
    if (loaded.ok())
        return std::nullopt;
    if (loaded.code() == StatusCode::SeveralVolumes)
        return UsageError(loaded.message() + "; pick one with --volume K");
    if (loaded.code() != StatusCode::SeveralSeries)
        return ExitStatusFor(loaded, Origin::Core);
    return UsageError(loaded.message() + "; pick one with --series N or --series UID:\n" + SeriesTable(catalog) +
                      "(the series' list: quarnel-cli series PATH)");
}

namespace {
// Runs load over the files of the volume arguments name of series.
Status WithVolumeOf(const DiscoveredSeries& series, const SeriesArguments& arguments,
                    const std::function<Status(const SliceFiles&)>& load)
{
    // load runs only once a volume was chosen. A failed choice comes back unchanged, so EndOfLoad
    // judges it just as it judges a failed load.
    SliceFiles files;
    const Status chosen = ChooseVolume(series, arguments.volume, files);
    return chosen.ok() ? load(files) : chosen;
}
}  // namespace

void SeriesOption(CommandLine& line, SeriesArguments& arguments)
{
    // The text is stored unchecked, since a number and a UID can only be told apart against the
    // series found later.
    line.Value("--series", "N|UID",
               "the series to take when the path holds several: its number in \"quarnel-cli series\" or its UID",
               [&arguments](const std::string&, const std::string& text) {
                   arguments.series = text;
                   return Status::Ok();
               });
    // The range starts at 1 because 0 in arguments.volume means that the option was not given;
    // "--volume 0" is refused.
    line.Value("--volume", "K",
               "the volume to take of a series of several (a 4-D run: \"volumes\" in \"quarnel-cli series\"), from 1",
               WholeNumberIn(arguments.volume, 1, std::numeric_limits<int>::max(), "a volume number"));
}

std::optional<CommandEnd> LoadForCli(TVolume& volume, const SeriesArguments& arguments)
{
    // Stays empty on the found route, where no search runs. On the path route LoadPath fills it
    // before EndOfLoad's body runs, and since EndOfLoad takes it by reference, it sees the filled
    // list.
    SeriesCatalog catalog;
    if (arguments.found != nullptr)
        return EndOfLoad(WithVolumeOf(*arguments.found, arguments, [&](const SliceFiles& files) {
                             return LoadSeries(volume, files, LoadOptionsFor(arguments));
                         }),
                         catalog);
    return EndOfLoad(LoadPath(volume, arguments.path, arguments.series, LoadOptionsFor(arguments), catalog), catalog);
}

std::optional<CommandEnd> ScanForCli(SeriesScan& scan, const SeriesArguments& arguments)
{
    SeriesCatalog catalog;
    if (arguments.found != nullptr)
        return EndOfLoad(WithVolumeOf(*arguments.found, arguments, [&](const SliceFiles& files) {
                             return ScanSeries(scan, files, LoadOptionsFor(arguments));
                         }),
                         catalog);
    return EndOfLoad(ScanPath(scan, arguments.path, arguments.series, LoadOptionsFor(arguments), catalog), catalog);
}

Status ReadForCli(ExportRead& read, const SeriesArguments& arguments, bool stream, SeriesCatalog& catalog)
{
    // Built once for both routes; the lambda below may hold it by reference because WithVolumeOf
    // calls it before returning.
    const LoadOptions options = LoadOptionsFor(arguments);
    // On this route arguments.path, arguments.series and catalog go unused, so catalog keeps what
    // the caller put in it.
    if (arguments.found != nullptr)
        return WithVolumeOf(*arguments.found, arguments, [&](const SliceFiles& files) {
            return stream ? ScanSeries(read.scan, files, options) : ReadForExport(read, files, options);
        });
    return stream ? ScanPath(read.scan, arguments.path, arguments.series, options, catalog)
                  : ReadPathForExport(read, arguments.path, arguments.series, options, catalog);
}
