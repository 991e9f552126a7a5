#include "discovery/DiscoverSeries.h"

#include "dicom/ImageHeader.h"
#include "dicom/KeptOpen.h"
#include "discovery/CandidateFiles.h"
#include "report/DiagPrintf.h"
#include "series/ListSliceFiles.h"
#include "series/SeriesRules.h"
#include "toolkit/ToolkitLog.h"
#include "volume/PatientAxes.h"
#include "work/OrderedWork.h"
#include "work/WorkerCount.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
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

// One series' files, and when they are a run of volumes at the same positions, each volume's.
struct FileGroup {
    std::vector<const FoundFile*> files;
    std::vector<std::vector<const FoundFile*>> volumes;  // empty: one volume
};

// The order of a run's volumes: in time where the files say it (Temporal Position, Acquisition
// Number, Acquisition Time, which every key below leaves in that order), else of acquisition.
bool VolumeLess(const std::vector<const FoundFile*>& a, const std::vector<const FoundFile*>& b)
{
    const ImageHeader& x = a.front()->header();
    const ImageHeader& y = b.front()->header();
    return std::make_tuple(x.temporalPosition, x.acquisitionNumber, x.acquisition.acquisitionTime, a.front()->name) <
           std::make_tuple(y.temporalPosition, y.acquisitionNumber, y.acquisition.acquisitionTime, b.front()->name);
}

// The volumes of files that repeat their positions: split by the first of Temporal Position
// Identifier, Acquisition Number, the diffusion b-value and direction, and Acquisition Time that
// leaves no position repeated within a part; nothing when none does.
std::vector<std::vector<const FoundFile*>> SplitVolumes(const std::vector<const FoundFile*>& files)
{
    using Parts = std::vector<std::vector<const FoundFile*>>;
    const std::function<Parts()> splits[] = {
        [&] { return SplitBy(files, [](const FoundFile& f) { return f.header().temporalPosition; }); },
        [&] { return SplitBy(files, [](const FoundFile& f) { return f.header().acquisitionNumber; }); },
        [&] {
            return SplitBy(files, [](const FoundFile& f) {
                const ImageHeader& h = f.header();
                return std::make_tuple(h.diffusionBValue, h.hasDiffusionDirection, h.diffusionDirection[0],
                                       h.diffusionDirection[1], h.diffusionDirection[2]);
            });
        },
        [&] { return SplitBy(files, [](const FoundFile& f) { return f.header().acquisition.acquisitionTime; }); },
    };
    for (const auto& split : splits) {
        Parts parts = split();
        if (parts.size() < 2 ||
            std::any_of(parts.begin(), parts.end(), [](const auto& part) { return PositionsRepeat(part); }))
            continue;
        std::stable_sort(parts.begin(), parts.end(), VolumeLess);
        return parts;
    }
    return {};
}

// A run of mosaics (one volume each) of one size, orientation and echo: one series of them
// all, in the volumes' order.
std::vector<FileGroup> GroupMosaics(const std::vector<const FoundFile*>& mosaics)
{
    std::vector<FileGroup> groups;
    for (const auto& oriented : SplitByOrientation(mosaics)) {
        for (const auto& echo : SplitBy(oriented, [](const FoundFile& f) { return f.header().echoNumber; })) {
            FileGroup group{echo, {}};
            if (echo.size() > 1) {
                for (const FoundFile* file : echo)
                    group.volumes.push_back({file});
                std::stable_sort(group.volumes.begin(), group.volumes.end(), VolumeLess);
            }
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

// One series' groups: by size, by orientation, then by echo where positions repeat; a run
// that still repeats them is one series of volumes (SplitVolumes), else split by acquisition.
// A multi-frame file stands alone (it holds a whole volume); mosaics form runs.
std::vector<FileGroup> SplitSeries(const std::vector<const FoundFile*>& files)
{
    std::vector<FileGroup> result;
    for (const auto& sized : SplitBy(files, [](const FoundFile& f) {
             return std::make_tuple(f.header().imageColumns, f.header().imageRows, f.header().HoldsImages(),
                                    f.header().mosaic);
         })) {
        if (sized.front()->header().mosaic && !sized.front()->header().layout.images.empty()) {
            for (FileGroup& group : GroupMosaics(sized))
                result.push_back(std::move(group));
            continue;
        }
        if (sized.front()->header().HoldsImages()) {
            for (const FoundFile* file : sized)
                result.push_back({{file}, {}});
            continue;
        }
        for (const auto& oriented : SplitByOrientation(sized)) {
            if (!PositionsRepeat(oriented)) {
                result.push_back({oriented, {}});
                continue;
            }
            for (const auto& echo : SplitBy(oriented, [](const FoundFile& f) { return f.header().echoNumber; })) {
                if (!PositionsRepeat(echo)) {
                    result.push_back({echo, {}});
                    continue;
                }
                std::vector<std::vector<const FoundFile*>> volumes = SplitVolumes(echo);
                if (!volumes.empty()) {
                    result.push_back({echo, std::move(volumes)});
                    continue;
                }
                for (const auto& acquisition :
                     SplitBy(echo, [](const FoundFile& f) { return f.header().acquisitionNumber; }))
                    result.push_back({acquisition, {}});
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
    const std::vector<PlacedImage>& images = file.header().layout.images;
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

DiscoveredSeries Describe(const std::string& folder, const FileGroup& group)
{
    const std::vector<const FoundFile*>& files = group.files;
    DiscoveredSeries series;
    const ImageHeader& first = files.front()->header();
    series.uid = first.seriesUid;
    series.number = first.seriesNumber;
    series.description = first.description;
    series.modality = first.modality;
    series.patientName = first.patientName;
    series.studyDate = first.studyDate;
    series.imageType = first.imageType;
    series.orientation = first.placement.hasOrientation ? OrientationName(first.placement.orientation) : "";
    series.columns = first.imageColumns;
    series.rows = first.imageRows;
    series.folder = folder;
    std::vector<const FoundFile*> sorted = files;
    const auto nameLess = [](const FoundFile* a, const FoundFile* b) { return TreeNameLess(a->name, b->name); };
    // A folder's files come listed in this order already: looking costs one comparison a file.
    if (!std::is_sorted(sorted.begin(), sorted.end(), nameLess))
        std::sort(sorted.begin(), sorted.end(), nameLess);
    for (const FoundFile* file : sorted) {
        series.names.push_back(file->name);
        series.headers.push_back(file->read);
    }
    // Each file's place in the listing, found once: a run of thousands of files would otherwise
    // search the listing for each of them.
    std::unordered_map<const FoundFile*, int32_t> placeOf;
    if (!group.volumes.empty())
        for (size_t at = 0; at < sorted.size(); ++at)
            placeOf.emplace(sorted[at], static_cast<int32_t>(at));
    for (const auto& volume : group.volumes) {
        std::vector<int32_t> indexes;
        for (const FoundFile* file : volume)
            indexes.push_back(placeOf.at(file));
        std::sort(indexes.begin(), indexes.end());
        series.volumes.push_back(std::move(indexes));
    }
    return series;
}

// The images met so far, by SOP Instance UID and by file: the same image under a second name
// (a copy, a link, a DICOMDIR naming it twice) is skipped with a line, so that it neither
// doubles a slice nor makes positions repeat and split its series. It keeps the names and
// UIDs of the files it is shown by reference: they outlive it.
class DuplicateImages {
public:
    explicit DuplicateImages(size_t files)
    {
        files_.reserve(files);
        uids_.reserve(files);
    }

    bool Repeats(const std::string& folder, const FoundFile& file)
    {
        const ImageHeader& header = file.header();
        const std::string* first = nullptr;
        const auto byFile = files_.emplace(header.file, &file.name);
        if (header.file.second != 0 && !byFile.second)
            first = byFile.first->second;
        if (first == nullptr && !header.sopInstanceUid.empty()) {
            const auto byUid = uids_.emplace(header.sopInstanceUid, &file.name);
            if (!byUid.second)
                first = byUid.first->second;
        }
        if (first != nullptr)
            DiagPrintf("skipped %s/%s: the same image as %s\n", folder.c_str(), file.name.c_str(), first->c_str());
        return first != nullptr;
    }

private:
    struct FileHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& file) const
        {
            return std::hash<uint64_t>()(file.first * 0x9E3779B97F4A7C15ULL ^ file.second);
        }
    };
    std::unordered_map<std::pair<uint64_t, uint64_t>, const std::string*, FileHash> files_;
    std::unordered_map<std::string_view, const std::string*> uids_;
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
void ChooseFiles(const std::string& path, std::string& folder, std::vector<std::string>& names, HeadersByPath& read,
                 KeepFile keep)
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
            read[file] = std::make_shared<const ImageHeader>(ReadImageHeader(path, keep));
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
    const PatientVector normal = OrientationCross(orientation);
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (!(length > 0.0))
        return "oblique";
    // cos 25 degrees: scanners call a slab tilted less than that by its nearest plane.
    const double kNearPlane = 0.906;
    if (std::fabs(normal.z) / length >= kNearPlane)
        return "axial";
    if (std::fabs(normal.x) / length >= kNearPlane)
        return "sagittal";
    if (std::fabs(normal.y) / length >= kNearPlane)
        return "coronal";
    return "oblique";
}

SeriesCatalog DiscoverSeries(const std::string& path, int32_t workers, const HeadersByPath* known, KeepFile keep)
{
    // The toolkit's warnings while reading headers (it says where it stopped) are dropped with
    // the rest of each file's console text.
    RouteToolkitLogThroughConsole();
    std::string folder;
    std::vector<std::string> names;
    HeadersByPath read;
    ChooseFiles(path, folder, names, read, keep);
    if (known != nullptr)
        read.insert(known->begin(), known->end());

    std::vector<FoundFile> files(names.size());
    for (size_t at = 0; at < names.size(); ++at) {
        files[at].name = names[at];
        const auto found = read.find(folder + "/" + names[at]);
        if (found != read.end())
            files[at].read = found->second;
    }
    if (keep == KeepFile::Open)
        ReserveKeptFiles();
    RunInOrder(
        static_cast<int32_t>(names.size()), HeaderReaders(workers),
        [&](int32_t, int32_t i) {
            FoundFile& file = files[static_cast<size_t>(i)];
            if (!file.read)
                file.read = std::make_shared<const ImageHeader>(ReadImageHeader(folder + "/" + file.name, keep));
        },
        [](int32_t) { return true; });

    // Files without a Series Instance UID go together by folder.
    std::map<std::string, std::vector<const FoundFile*>> byUid;
    std::vector<std::string> uidOrder;
    DuplicateImages duplicates(files.size());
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
        for (const FileGroup& group : SplitSeries(byUid[key])) {
            DiscoveredSeries series = Describe(folder, group);
            if (!group.files.front()->header().HoldsImages()) {
                catalog.series.push_back(series);
                continue;
            }
            // A run of mosaics takes the first one's tiles for each of its volumes.
            const FoundFile& first = series.volumes.empty()
                                         ? *group.files.front()
                                         : *group.volumes.front().front();
            for (DiscoveredSeries& stack : DescribeImages(first, series))
                catalog.series.push_back(std::move(stack));
        }
    }
    std::stable_sort(catalog.series.begin(), catalog.series.end(), CatalogLess);
    for (size_t i = 0; i < catalog.series.size(); ++i)
        catalog.series[i].index = static_cast<int32_t>(i + 1);
    return catalog;
}
