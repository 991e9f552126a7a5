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
    std::string folder;
    std::string output;
    std::optional<int> slice;
    std::optional<std::pair<int, int>> window;
    std::optional<ClipBox> clip;
    SliceOrder order = SliceOrder::Automatic;
    CommandLine line("render takes FOLDER OUT.png", {folder, output});
    line.Value("--slice", WholeNumber(slice));
    line.Value("--window", NumberPair(window));
    line.Value("--clip", ClipBoxNumbers(clip));
    line.Value("--order", SliceOrderName(order));
    if (const Status parsed = line.Parse(arguments); !parsed.ok())
        return UsageError(parsed.message());

    if (!LoadFolderForCli(folder, order))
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
    const Status written = WritePictureAsPng(output, picture.data(), kPictureSide);
    if (!written.ok()) {
        std::fprintf(stderr, "quarnel-cli: %s\n", written.message().c_str());
        return kExitFailure;
    }
    return kExitSuccess;
}
