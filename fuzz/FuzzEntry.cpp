#include "FuzzEntry.h"

#include "dicom/ImageLayout.h"
#include "dicom/TDicomSlice.h"
#include "discovery/DiscoverSeries.h"
#include "discovery/PathSeries.h"
#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
#include "ScratchFolder.h"
#include "series/LoadSeries.h"
#include "series/SeriesScan.h"
#include "stream/ScannedSliceSource.h"
#include "toolkit/RegisterDecoders.h"
#include "view/RenderSlice.h"
#include "view/SaturatingTruncate.h"
#include "volume/TVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {
constexpr size_t kMaxFiles = 3;

// Media Storage Directory Storage: the SOP class of a DICOMDIR.
constexpr char kDicomDirClass[] = "1.2.840.10008.1.3.10";

// Declared sizes above this many values per slice are not read. The loader takes a slice's
// memory from the declared size before it reads any pixel (a known fault of its own), so
// a few bytes could ask for gigabytes and end every run as out of memory.
constexpr int64_t kMaxValues = int64_t{1} << 20;

// The series loader as the core offers it; the one place that names its interface.
void LoadSeriesFolder(const std::string& folder, TVolume& volume)
{
    (void)LoadSeries(volume, folder);
}

[[noreturn]] void Fail(const char* what, double value)
{
    std::fprintf(stderr, "fuzz check failed: %s (%.9g)\n", what, value);
    std::abort();
}

// Values read from 16-bit words are whole numbers within [-32768, 65535]; returns their range.
ValueRange CheckedRange(const float* values, int64_t count)
{
    ValueRange range;
    for (int64_t i = 0; i < count; ++i) {
        if (!(values[i] >= -32768.0f && values[i] <= 65535.0f) || std::trunc(values[i]) != values[i])
            Fail("a value no 16-bit word gives", values[i]);
        range.Widen(values[i]);
    }
    return range;
}

// A reported range is exactly the smallest and largest value read.
void CheckRange(const ValueRange& reported, const ValueRange& actual)
{
    if (reported.lowest != actual.lowest)
        Fail("the lowest value reported is not the smallest read", reported.lowest);
    if (reported.highest != actual.highest)
        Fail("the highest value reported is not the largest read", reported.highest);
}

void CheckVolume(const TVolume& volume)
{
    const int64_t values = int64_t{volume.width} * int64_t{volume.height};
    if (volume.depth == 0 || values <= 0)
        return;
    ValueRange actual;
    for (int32_t k = 0; k < volume.depth; ++k) {
        const ValueRange slice = CheckedRange(volume.slices[k], values);
        actual.Widen(slice.lowest);
        actual.Widen(slice.highest);
    }
    ValueRange reported;
    reported.lowest = volume.minValue;
    reported.highest = volume.maxValue;
    CheckRange(reported, actual);
}

// The bytes of the file at path; empty when there is none.
std::string FileBytes(const std::string& path)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

// The export of box onto counts from the volume and from the scan of folder, as convert and
// convert --stream make it, must end the same way with the same bytes.
void ExportBothWays(const TVolume& volume, const std::string& folder, const ScratchFolder& scratch, const ClipBox& box,
                    const AxisCounts& counts, bool flip, const ExportOptions& options, const std::string& name)
{
    const std::string inMemoryPath = scratch.WriteFile(name, "");
    const Status inMemory = ExportVolume(volume, box, counts, flip, inMemoryPath, options);

    SeriesScan scan;
    if (!ScanSeries(scan, folder, LoadOptions()).ok())
        Fail("a series that loads does not scan", 0);
    ScannedSliceSource source(scan);
    const std::string streamedPath = scratch.WriteFile("streamed-" + name, "");
    const Status streamed = ExportVolume(source, box, counts, flip, streamedPath, options);
    if (streamed.code() != inMemory.code())
        Fail("the streamed export ends otherwise than the in-memory one", static_cast<double>(streamed.code()));
    if (inMemory.ok() && FileBytes(streamedPath) != FileBytes(inMemoryPath))
        Fail("the streamed export writes other bytes than the in-memory one", 0);
}

// What a user does next with a loaded series: look at its middle slice and export it, small,
// as traw3D_ss and as a NIfTI file of rescaled values. Whatever the files held, nothing may
// crash; a refused export is an answer too.
void ViewAndExport(const TVolume& volume, const std::string& folder, const ScratchFolder& scratch)
{
    if (volume.depth == 0)
        return;
    const ClipBox box{0, volume.width - 1, 0, volume.height - 1, 0, volume.depth - 1};
    std::vector<uint8_t> picture(kPictureBytes);
    RenderSlice(volume,
                ViewSettings{-(volume.depth / 2), SaturatingTruncate(volume.minValue),
                             SaturatingTruncate(volume.maxValue), box},
                picture.data());
    AxisCounts full;
    if (!FullResolutionCounts(GeometryOf(volume), box, full).ok())
        return;
    const AxisCounts small{std::min(full.x, 8), std::min(full.y, 8), std::min(full.z, 8)};
    const bool flip = volume.depth % 2 == 0;
    ExportBothWays(volume, folder, scratch, box, small, flip, ExportOptions(), "export.traw3D_ss");
    ExportOptions nifti;
    nifti.format = ExportFormat::Nifti;
    nifti.values = ExportValues::Rescaled;
    ExportBothWays(volume, folder, scratch, box, small, !flip, nifti, "export.nii");
}

bool TooLarge(const TDicomSlice& slice)
{
    return int64_t{slice.columns} * int64_t{slice.rows} > kMaxValues;
}

// A file's images as a path a user opens: series discovery, the layout of a multi-frame or
// mosaic file, and the first series found loaded, as the window and quarnel-cli load any path.
void OpenAsPath(const std::string& path, const TDicomSlice& slice)
{
    // The images' memory, too, is taken from what the file declares.
    if (int64_t{slice.columns} * slice.rows * std::max(slice.numberOfFrames, 1) > kMaxValues)
        return;
    if (slice.dataset != nullptr) {
        ImageLayout layout;
        (void)ReadImageLayout(*slice.dataset, layout);
    }
    TVolume volume;
    SeriesCatalog catalog;
    if (LoadPath(volume, path, "1", LoadOptions(), catalog).ok())
        CheckVolume(volume);
}

void ReadOneFile(const std::string& path)
{
    const TDicomSlice slice(path);
    OpenAsPath(path, slice);
    if (TooLarge(slice))
        return;
    // Exactly the values ReadPixels may write, so that one more is an overflow.
    const int64_t count = int64_t{slice.columns} * int64_t{slice.rows};
    const std::unique_ptr<float[]> values(new float[count > 0 ? static_cast<size_t>(count) : 1]);
    ValueRange range;
    if (slice.ReadPixels(values.get(), &range) && count > 0)
        CheckRange(range, CheckedRange(values.get(), count));
}

void LoadAsSeries(const ScratchFolder& scratch, const std::vector<std::string_view>& files)
{
    const std::string folder = scratch.FreshSubfolder("series");
    // A file that says it is a DICOMDIR is named so, for discovery to read the files it lists.
    for (size_t i = 0; i < files.size(); ++i) {
        const bool directory = files[i].find(kDicomDirClass) != std::string_view::npos;
        scratch.WriteFile("series/" + (directory ? std::string("DICOMDIR") : std::to_string(i + 1) + ".dcm"), files[i]);
    }
    // The loader sizes every slice by the first file (1.dcm sorts first).
    if (TooLarge(TDicomSlice(folder + "/1.dcm")))
        return;
    TVolume volume;
    LoadSeriesFolder(folder, volume);
    CheckVolume(volume);
    ViewAndExport(volume, folder, scratch);
    const SeriesCatalog catalog = DiscoverSeries(folder, 1);
    // The first series found, as a user picks it among several.
    if (catalog.series.size() > 1) {
        TVolume chosen;
        SeriesCatalog again;
        if (LoadPath(chosen, folder, "1", LoadOptions(), again).ok())
            CheckVolume(chosen);
    }
}

std::vector<std::string_view> SplitFiles(std::string_view input)
{
    const std::string_view marker(kNextFileMarker);
    std::vector<std::string_view> files;
    while (files.size() + 1 < kMaxFiles) {
        const size_t at = input.find(marker);
        if (at == std::string_view::npos)
            break;
        files.push_back(input.substr(0, at));
        input.remove_prefix(at + marker.size());
    }
    files.push_back(input);
    return files;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFolder scratch;
    RegisterDecoders();  // as both programs do at start; later calls do nothing
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> files = SplitFiles(input);
    if (files.size() == 1)
        ReadOneFile(scratch.WriteFile("slice.dcm", input));
    else
        LoadAsSeries(scratch, files);
    return 0;
}
