#include "CliLoad.h"

#include "loading/LoadSeries.h"
#include "volume/TVolume.h"

#include <cstdio>

bool LoadFolderForCli(const std::string& folder, SliceOrder order)
{
    LoadOptions options;
    options.order = order;
    const Status loaded = LoadSeries(*GetVolume(), folder, options);
    // The loader has printed every other failure itself.
    if (loaded.code() == StatusCode::Refused || loaded.code() == StatusCode::Unreadable)
        std::fprintf(stderr, "%s\n", loaded.message().c_str());
    return loaded.ok();
}
