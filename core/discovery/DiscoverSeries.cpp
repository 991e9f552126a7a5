#include "discovery/DiscoverSeries.h"

#include "dicom/ImageHeader.h"
#include "discovery/CandidateFiles.h"
#include "report/DiagPrintf.h"
#include "series/ListSliceFiles.h"
#include "series/SeriesRules.h"
#include "toolkit/ToolkitLog.h"
#include "work/OrderedWork.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {
struct FoundFile {
    std::string name;  // relative to the catalog's folder
    std::shared_ptr<const ImageHeader> read;
    const ImageHeader& header() const { return *read; }
};

// Splits files into runs of one key, in the order each key first appears.
template <class Key>
std::vector<std::vector<const FoundFile*>> SplitBy(const std::vector<const FoundFile*>& files, Key key)
{
    std::vector<std::vector<const FoundFile*>> groups;
    std::vector<decltype(key(*files.front()))> keys;
    for (const FoundFile* file : files) {
        const auto value = key(*file);
        const auto at = std::find(keys.begin(), keys.end(), value);
        if (at == keys.end()) {
            keys.push_back(value);
            groups.push_back({file});
        } else {
            groups[static_cast<size_t>(at - keys.begin())].push_back(file);
        }
    }
    return groups;
}

// Splits files where the orientation changes: each file joins the first group of its orientation.
std::vector<std::vector<const FoundFile*>> SplitByOrientation(const std::vector<const FoundFile*>& files)
{
    std::vector<std::vector<const FoundFile*>> groups;
    for (const FoundFile* file : files) {
        auto same = std::find_if(groups.begin(), groups.end(), [&](const std::vector<const FoundFile*>& group) {
            return SameOrientation(group.front()->header().placement, file->header().placement);
        });
        if (same == groups.end())
            groups.push_back({file});
        else
            same->push_back(file);
    }
    return groups;
}

bool PositionsRepeat(const std::vector<const FoundFile*>& files)
{
    std::vector<const SlicePlacement*> placements;
    for (const FoundFile* file : files)
        placements.push_back(&file->header().placement);
    return PositionsRepeat(placements);
}

// One series' groups: by size, by orientation, then by echo and acquisition where positions
// repeat. A multi-frame or mosaic file stands alone: it holds a whole volume.
std::vector<std::vector<const FoundFile*>> SplitSeries(const std::vector<const FoundFile*>& files)
{
    std::vector<std::vector<const FoundFile*>> result;
    for (const auto& sized : SplitBy(files, [](const FoundFile& f) {
             return std::make_tuple(f.header().imageColumns, f.header().imageRows, f.header().HoldsImages());
         })) {
        if (sized.front()->header().HoldsImages()) {
            for (const FoundFile* file : sized)
                result.push_back({file});
            continue;
        }
        for (const auto& oriented : SplitByOrientation(sized)) {
            if (!PositionsRepeat(oriented)) {
                result.push_back(oriented);
                continue;
            }
            for (const auto& echo : SplitBy(oriented, [](const FoundFile& f) { return f.header().echoNumber; })) {
                if (!PositionsRepeat(echo)) {
                    result.push_back(echo);
                    continue;
                }
                for (const auto& acquisition :
                     SplitBy(echo, [](const FoundFile& f) { return f.header().acquisitionNumber; }))
                    result.push_back(acquisition);
            }
        }
    }
    return result;
}

// The series of one multi-image file: one per stack of its images and orientation within it
// (an enhanced file's frames may turn, as a localizer's files do), in the order they first
// appear. A file whose images cannot be laid out is one series of all its frames, for
// the load to say why it cannot be read; of its first frame alone when it declares more than
// any layout holds, which a few bytes may declare.
std::vector<DiscoveredSeries> DescribeImages(const FoundFile& file, const DiscoveredSeries& series)
{
    const std::vector<PlacedImage>& images = file.header().images;
    std::vector<DiscoveredSeries> stacks;
    if (images.empty()) {
        stacks.push_back(series);
        const int32_t declared = file.header().numberOfFrames;
        const int32_t frames = declared > kMaxLaidImages ? 1 : std::max(declared, 1);
        for (int32_t frame = 0; frame < frames; ++frame)
            stacks.back().images.push_back(frame);
        return stacks;
    }
    std::vector<const PlacedImage*> firsts;  // each stack's first image
    for (size_t image = 0; image < images.size(); ++image) {
        const PlacedImage& placed = images[image];
        auto at = std::find_if(firsts.begin(), firsts.end(), [&](const PlacedImage* first) {
            return first->stack == placed.stack && SameOrientation(first->placement, placed.placement);
        });
        if (at == firsts.end()) {
            firsts.push_back(&placed);
            at = firsts.end() - 1;
            stacks.push_back(series);
            const SlicePlacement& placement = placed.placement;
            stacks.back().orientation = placement.hasOrientation ? OrientationName(placement.orientation) : "";
        }
        stacks[static_cast<size_t>(at - firsts.begin())].images.push_back(static_cast<int32_t>(image));
    }
    return stacks;
}

DiscoveredSeries Describe(const std::string& folder, const std::vector<const FoundFile*>& files)
{
    DiscoveredSeries series;
    const ImageHeader& first = files.front()->header();
    series.uid = first.seriesUid;
    series.number = first.seriesNumber;
    series.description = first.description;
    series.modality = first.modality;
    series.patientName = first.patientName;
    series.studyDate = first.studyDate;
    series.orientation = first.placement.hasOrientation ? OrientationName(first.placement.orientation) : "";
    series.columns = first.imageColumns;
    series.rows = first.imageRows;
    series.folder = folder;
    std::vector<const FoundFile*> sorted = files;
    std::sort(sorted.begin(), sorted.end(),
              [](const FoundFile* a, const FoundFile* b) { return TreeNameLess(a->name, b->name); });
    for (const FoundFile* file : sorted) {
        series.names.push_back(file->name);
        series.headers.push_back(file->read);
    }
    return series;
}

// The images met so far, by SOP Instance UID and by file: the same image under a second name
// (a copy, a link, a DICOMDIR naming it twice) is skipped with a line, so that it neither
// doubles a slice nor makes positions repeat and split its series.
class DuplicateImages {
public:
    bool Repeats(const std::string& folder, const FoundFile& file)
    {
        const ImageHeader& header = file.header();
        const std::string* first = nullptr;
        const auto byFile = files_.emplace(header.file, file.name);
        if (header.file.second != 0 && !byFile.second)
            first = &byFile.first->second;
        if (first == nullptr && !header.sopInstanceUid.empty()) {
            const auto byUid = uids_.emplace(header.sopInstanceUid, file.name);
            if (!byUid.second)
                first = &byUid.first->second;
        }
        if (first != nullptr)
            DiagPrintf("skipped %s/%s: the same image as %s\n", folder.c_str(), file.name.c_str(), first->c_str());
        return first != nullptr;
    }

private:
    std::map<std::pair<uint64_t, uint64_t>, std::string> files_;
    std::unordered_map<std::string, std::string> uids_;
};

// Series Number as a number where it is one, for the catalog's order.
std::pair<bool, long> SeriesNumberKey(const std::string& number)
{
    char* end = nullptr;
    const long value = std::strtol(number.c_str(), &end, 10);
    const bool isNumber = !number.empty() && end != nullptr && *end == '\0';
    return {!isNumber, isNumber ? value : 0};
}

bool CatalogLess(const DiscoveredSeries& a, const DiscoveredSeries& b)
{
    const auto keyA = SeriesNumberKey(a.number);
    const auto keyB = SeriesNumberKey(b.number);
    if (keyA != keyB)
        return keyA < keyB;
    if (a.number != b.number)
        return a.number < b.number;
    if (a.uid != b.uid)
        return a.uid < b.uid;
    return TreeNameLess(a.names.front(), b.names.front());
}

// The folder the names are relative to, and the names: a DICOMDIR's files, a folder's, or one
// file, whose header, read to tell whether it is a DICOMDIR, is kept in read.
void ChooseFiles(const std::string& path, std::string& folder, std::vector<std::string>& names, HeadersByPath& read)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return;  // the loader has said so
    if (!S_ISDIR(status.st_mode)) {
        const size_t slash = path.find_last_of('/');
        folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
        const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        const std::string file = folder + "/" + name;
        if (name != "DICOMDIR")
            read[file] = std::make_shared<const ImageHeader>(ReadImageHeader(path));
        if (name == "DICOMDIR" || read[file]->kind == ImageFileKind::Directory)
            names = ListDicomDirFiles(path);
        if (names.empty())
            names = {name};
        return;
    }
    folder = path;
    names = ListDicomDirFiles(path + "/DICOMDIR");
    if (names.empty())
        names = ListCandidateFiles(path);
}
}  // namespace

std::string OrientationName(const double orientation[6])
{
    const double* r = orientation;
    const double* c = orientation + 3;
    const double normal[3] = {r[1] * c[2] - r[2] * c[1], r[2] * c[0] - r[0] * c[2], r[0] * c[1] - r[1] * c[0]};
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (!(length > 0.0))
        return "oblique";
    // cos 25 degrees: scanners call a slab tilted less than that by its nearest plane.
    const double kNearPlane = 0.906;
    if (std::fabs(normal[2]) / length >= kNearPlane)
        return "axial";
    if (std::fabs(normal[0]) / length >= kNearPlane)
        return "sagittal";
    if (std::fabs(normal[1]) / length >= kNearPlane)
        return "coronal";
    return "oblique";
}

SeriesCatalog DiscoverSeries(const std::string& path, int32_t workers, const HeadersByPath* known)
{
    // The toolkit's warnings while reading headers (it says where it stopped) are dropped with
    // the rest of each file's console text.
    RouteToolkitLogThroughConsole();
    std::string folder;
    std::vector<std::string> names;
    HeadersByPath read;
    ChooseFiles(path, folder, names, read);
    if (known != nullptr)
        read.insert(known->begin(), known->end());

    std::vector<FoundFile> files(names.size());
    for (size_t at = 0; at < names.size(); ++at) {
        files[at].name = names[at];
        const auto found = read.find(folder + "/" + names[at]);
        if (found != read.end())
            files[at].read = found->second;
    }
    RunInOrder(
        static_cast<int32_t>(names.size()), workers,
        [&](int32_t, int32_t i) {
            FoundFile& file = files[static_cast<size_t>(i)];
            if (!file.read)
                file.read = std::make_shared<const ImageHeader>(ReadImageHeader(folder + "/" + file.name));
        },
        [](int32_t) { return true; });

    // Files without a Series Instance UID go together by folder.
    std::map<std::string, std::vector<const FoundFile*>> byUid;
    std::vector<std::string> uidOrder;
    DuplicateImages duplicates;
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].header().kind != ImageFileKind::Image)
            continue;
        const FoundFile& file = files[i];
        if (duplicates.Repeats(folder, file))
            continue;
        const std::string key = file.header().seriesUid.empty()
                                    ? "folder:" + file.name.substr(0, file.name.find_last_of('/') + 1)
                                    : "uid:" + file.header().seriesUid;
        auto& group = byUid[key];
        if (group.empty())
            uidOrder.push_back(key);
        group.push_back(&file);
    }
    SeriesCatalog catalog;
    for (const std::string& key : uidOrder) {
        for (const auto& group : SplitSeries(byUid[key])) {
            const DiscoveredSeries series = Describe(folder, group);
            if (!group.front()->header().HoldsImages()) {
                catalog.series.push_back(series);
                continue;
            }
            for (DiscoveredSeries& stack : DescribeImages(*group.front(), series))
                catalog.series.push_back(std::move(stack));
        }
    }
    std::stable_sort(catalog.series.begin(), catalog.series.end(), CatalogLess);
    for (size_t i = 0; i < catalog.series.size(); ++i)
        catalog.series[i].index = static_cast<int32_t>(i + 1);
    return catalog;
}
