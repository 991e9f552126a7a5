#include "CliLoad.h"

#include "Commands.h"
#include "loading/SeriesRefusal.h"
#include "volume/TVolume.h"

#include <cstdio>
#include <cstdlib>

bool LoadFolderForCli(const std::string& folder)
{
    SetSeriesRefusalHook([](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::exit(kExitFailure);
    });
    return GetVolume()->LoadSeries(folder) == LoadOutcome::Loaded;
}
