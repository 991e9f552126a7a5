#include "cli/CliClipBounds.h"
#include "cli/CliLoad.h"
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/PngFile.h"
#include "loading/TVolume.h"
#include "view/RenderSlice.h"
#include "view/SaturatingTruncate.h"

#include <cstdio>
#include <vector>

int RunRender(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2)
        return UsageError("render takes FOLDER OUT.png");
    const std::string& folder = arguments[0];
    const std::string& output = arguments[1];
    std::optional<int> slice;
    std::optional<std::pair<int, int>> window;
    std::optional<std::string> clipText;
    for (size_t i = 2; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        if (i + 1 >= arguments.size())
            return UsageError(option + " needs a value");
        const std::string& value = arguments[i + 1];
        if (option == "--slice") {
            if (!(slice = ParseInt(value)))
                return UsageError("--slice takes a whole number, not " + value);
        } else if (option == "--window") {
            if (!(window = ParseIntPair(value)))
                return UsageError("--window takes LO:HI, not " + value);
        } else if (option == "--clip") {
            clipText = value;
        } else {
            return UsageError("unknown option " + option);
        }
    }

    if (!LoadFolderForCli(folder))
        return kExitFailure;
    const TVolume& volume = *GetVolume();
    const ClipBoundsOrError clip = clipText ? ParseClipBounds(*clipText, volume) : WholeClipBounds(volume);
    if (!clip.error.empty())
        return UsageError(clip.error);
    const int index = slice.value_or(volume.depth / 2);
    if (index < 0 || index >= volume.depth)
        return UsageError("--slice must lie in [0, " + std::to_string(volume.depth - 1) + "]");

    ViewSettings settings;
    settings.slicePosition = -index;
    settings.windowMin = window ? window->first : SaturatingTruncate(volume.minValue);
    settings.windowMax = window ? window->second : SaturatingTruncate(volume.maxValue);
    settings.clipXMin = clip.bounds.xMin;
    settings.clipXMax = clip.bounds.xMax;
    settings.clipYMin = clip.bounds.yMin;
    settings.clipYMax = clip.bounds.yMax;
    settings.clipZMin = clip.bounds.zMin;
    settings.clipZMax = clip.bounds.zMax;

    std::vector<uint8_t> picture(kPictureBytes, 0);
    if (!RenderSlice(volume, settings, picture.data())) {
        std::fprintf(stderr, "quarnel-cli: the volume has no picture to render (%d x %d slices)\n", volume.width,
                     volume.height);
        return kExitFailure;
    }
    const std::string error = WritePictureAsPng(output, picture.data(), kPictureSide);
    if (!error.empty()) {
        std::fprintf(stderr, "quarnel-cli: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitSuccess;
}
