#include "CliLoad.h"

#include "series/LoadSeries.h"
#include "volume/TVolume.h"

#include <cstdio>

namespace {
LoadOptions OptionsFor(SliceOrder order)
{
    LoadOptions options;
    options.order = order;
    return options;
}

// The loader has printed every other failure itself.
bool Loaded(const Status& loaded)
{
    if (loaded.code() == StatusCode::Refused || loaded.code() == StatusCode::Unreadable)
        std::fprintf(stderr, "%s\n", loaded.message().c_str());
    return loaded.ok();
}
}  // namespace

bool LoadFolderForCli(const std::string& folder, SliceOrder order)
{
    return Loaded(LoadSeries(*GetVolume(), folder, OptionsFor(order)));
}

bool ScanFolderForCli(const std::string& folder, SliceOrder order, SeriesScan& scan)
{
    return Loaded(ScanSeries(scan, folder, OptionsFor(order)));
}
