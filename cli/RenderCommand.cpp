#include "CliLoad.h"
#include "CliOptions.h"
#include "Commands.h"
#include "PngFile.h"
#include "export/ExportGeometry.h"
#include "volume/TVolume.h"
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
    std::optional<ClipBox> clip;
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
            if (!(clip = ParseClipBox(value)))
                return UsageError("--clip takes X0:X1,Y0:Y1,Z0:Z1 as whole numbers, not " + value);
        } else {
            return UsageError("unknown option " + option);
        }
    }

    if (!LoadFolderForCli(folder))
        return kExitFailure;
    const TVolume& volume = *GetVolume();
    const ClipBox box = clip.value_or(WholeClipBox(volume));
    const Status boxCheck = CheckClipBox(box, GeometryOf(volume).counts);
    if (!boxCheck.ok())
        return UsageError(boxCheck.message());
    const int index = slice.value_or(volume.depth / 2);
    if (index < 0 || index >= volume.depth)
        return UsageError("--slice must lie in [0, " + std::to_string(volume.depth - 1) + "]");

    const ViewSettings settings =
        MakeViewSettings(-index, window ? window->first : SaturatingTruncate(volume.minValue),
                         window ? window->second : SaturatingTruncate(volume.maxValue), box);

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
