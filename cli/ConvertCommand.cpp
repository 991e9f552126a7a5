#include "CliLoad.h"
#include "CliOptions.h"
#include "Commands.h"
#include "export/ExportDataSize.h"
#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
#include "export/NrrdHeader.h"
#include "export/Traw3DFileName.h"
#include "volume/TVolume.h"

#include <cstdio>
#include <optional>

namespace {
struct ConvertRequest {
    std::string folder;
    std::string out;
    std::optional<ClipBox> clip;
    std::optional<int> size;
    bool flip = false;
    bool nrrd = false;
    SliceOrder order = SliceOrder::Automatic;
};

}  // namespace

int RunConvert(const std::vector<std::string>& arguments)
{
    ConvertRequest request;
    CommandLine line("convert takes FOLDER and OUT", {request.folder, request.out});
    line.Value("--clip", ClipBoxNumbers(request.clip));
    line.Value("--size", WholeNumber(request.size));
    line.Flag("--flip", request.flip);
    line.Flag("--nrrd", request.nrrd);
    line.Value("--order", SliceOrderName(request.order));
    if (const Status parsed = line.Parse(arguments); !parsed.ok())
        return UsageError(parsed.message());
    if (!LoadFolderForCli(request.folder, request.order))
        return kExitFailure;
    const TVolume& volume = *GetVolume();

    const ClipBox box = request.clip.value_or(WholeClipBox(volume));
    const VolumeGeometry geometry = GeometryOf(volume);
    const Status clip = CheckClipBox(box, geometry.counts);
    if (!clip.ok())
        return UsageError(clip.message());
    AxisCounts fullResolution;
    const Status exportable = FullResolutionCounts(geometry, box, fullResolution);
    if (!exportable.ok()) {
        std::fprintf(stderr, "%s\n", exportable.message().c_str());
        return kExitFailure;
    }
    const SliderRange range = ExportSliderRange(fullResolution.x);
    const int size = request.size.value_or(range.maximum);
    if (size < range.minimum || size > range.maximum)
        return UsageError("--size " + std::to_string(size) + " lies outside " + std::to_string(range.minimum) + ":" +
                          std::to_string(range.maximum));
    const AxisCounts outputCounts = OutputCountsAt(fullResolution, size);
    if (request.nrrd && (outputCounts.x == 0 || outputCounts.y == 0 || outputCounts.z == 0))
        return UsageError("--nrrd needs at least one output voxel on every axis");

    PrintFullResolutionLine(fullResolution);
    const std::string path = WithTraw3DExtension(request.out);
    if (!ExportVolume(volume, box, outputCounts, request.flip, path).ok())
        return kExitFailure;
    if (request.nrrd) {
        const AxisValues pitches = OutputPitches(geometry.pitches, SamplingRates(box, outputCounts));
        const Status header = WriteNrrdHeader(path, outputCounts, pitches);
        if (!header.ok()) {
            std::fprintf(stderr, "\n%s\n", header.message().c_str());
            return kExitFailure;
        }
    }
    return kExitSuccess;
}
