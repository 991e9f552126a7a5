#include "CliLoad.h"

#include "series/LoadSeries.h"

namespace {
LoadOptions OptionsFor(SliceOrder order)
{
    LoadOptions options;
    options.order = order;
    return options;
}
}  // namespace

Status LoadFolderForCli(TVolume& volume, const std::string& folder, SliceOrder order)
{
    return LoadSeries(volume, folder, OptionsFor(order));
}

Status ScanFolderForCli(const std::string& folder, SliceOrder order, SeriesScan& scan)
{
    return ScanSeries(scan, folder, OptionsFor(order));
}
