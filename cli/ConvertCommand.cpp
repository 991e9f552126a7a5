#include "CliLoad.h"
#include "CliOptions.h"
#include "Commands.h"
#include "export/ExportDataSize.h"
#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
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
};

// Returns the problem, empty when arguments make a request.
std::string ParseRequest(const std::vector<std::string>& arguments, ConvertRequest& request)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool takesValue = argument == "--clip" || argument == "--size";
        if (takesValue && i + 1 == arguments.size())
            return argument + " needs a value";
        if (argument == "--clip") {
            request.clip = ParseClipBox(arguments[++i]);
            if (!request.clip)
                return "--clip takes X0:X1,Y0:Y1,Z0:Z1 as whole numbers, not " + arguments[i];
        } else if (argument == "--size") {
            request.size = ParseInt(arguments[++i]);
            if (!request.size)
                return "--size takes a whole number, not " + arguments[i];
        } else if (argument == "--flip") {
            request.flip = true;
        } else if (argument == "--nrrd") {
            request.nrrd = true;
        } else if (argument.rfind("--", 0) == 0) {
            return "unknown option " + argument;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2)
        return "convert takes FOLDER and OUT";
    request.folder = positional[0];
    request.out = positional[1];
    return "";
}

}  // namespace

int RunConvert(const std::vector<std::string>& arguments)
{
    ConvertRequest request;
    const std::string problem = ParseRequest(arguments, request);
    if (!problem.empty())
        return UsageError(problem);
    if (!LoadFolderForCli(request.folder))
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
    ExportOptions options;
    options.nrrdHeader = request.nrrd;
    if (!ExportVolume(volume, box, outputCounts, request.flip, path, options).ok())
        return kExitFailure;
    return kExitSuccess;
}
