#include "CliLoad.h"
#include "CliOptions.h"
#include "Commands.h"
#include "volume/TVolume.h"

#include <cstdio>

int RunInfo(const std::vector<std::string>& arguments)
{
    std::string folder;
    SliceOrder order = SliceOrder::Automatic;
    CommandLine line("info takes one FOLDER", {folder});
    line.Value("--order", SliceOrderName(order));
    if (const Status parsed = line.Parse(arguments); !parsed.ok())
        return UsageError(parsed.message());
    if (!LoadFolderForCli(folder, order))
        return kExitFailure;
    const TVolume& volume = *GetVolume();
    std::printf("{\"width\":%d,\"height\":%d,\"depth\":%d,\"pitch\":[%s,%s,%s],\"min\":%s,\"max\":%s}\n",
                volume.width, volume.height, volume.depth, RoundTrip(volume.pitchX).c_str(),
                RoundTrip(volume.pitchY).c_str(), RoundTrip(volume.pitchZ).c_str(),
                RoundTrip(volume.minValue).c_str(), RoundTrip(volume.maxValue).c_str());
    return kExitSuccess;
}
