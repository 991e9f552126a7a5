#include "InfoCommand.h"

#include "CliLoad.h"
#include "CliOptions.h"
#include "Commands.h"
#include "volume/TVolume.h"

#include <cstdio>

InfoCommand::InfoCommand()
    : CliCommand("info", "Loads the series in FOLDER and prints its size, voxel pitch (mm) and value range as JSON.")
{
    line_.Positional("FOLDER", folder_);
}

int InfoCommand::Run()
{
    if (!LoadFolderForCli(folder_))
        return kExitFailure;
    const TVolume& volume = *GetVolume();
    std::printf("{\"width\":%d,\"height\":%d,\"depth\":%d,\"pitch\":[%s,%s,%s],\"min\":%s,\"max\":%s}\n",
                volume.width, volume.height, volume.depth, RoundTrip(volume.pitchX).c_str(),
                RoundTrip(volume.pitchY).c_str(), RoundTrip(volume.pitchZ).c_str(),
                RoundTrip(volume.minValue).c_str(), RoundTrip(volume.maxValue).c_str());
    return kExitSuccess;
}
