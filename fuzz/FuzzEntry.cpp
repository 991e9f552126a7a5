#include "FuzzEntry.h"

#include "ScratchFolder.h"
#include "loading/TDicomSlice.h"
#include "volume/TVolume.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {
constexpr size_t kMaxFiles = 3;

// Declared sizes above this many values per slice are not read. The loader takes a slice's
// memory from the declared size before it reads any pixel (a known fault of its own), so
// a few bytes could ask for gigabytes and end every run as out of memory.
constexpr int64_t kMaxValues = int64_t{1} << 20;

// The series loader as the core offers it; the one place that names its interface.
void LoadSeriesFolder(const std::string& folder)
{
    TVolume volume;
    (void)volume.LoadSeries(folder);
}

[[noreturn]] void Fail(const char* what, int64_t index, double value)
{
    std::fprintf(stderr, "fuzz check failed: %s (index %lld, value %.9g)\n", what, static_cast<long long>(index), value);
    std::abort();
}

// A slice read from 16-bit words holds whole numbers within [-32768, 65535], and the range
// it reports is exactly the smallest and largest of them.
void CheckSlice(const float* values, int64_t count, const ValueRange& range)
{
    float lowest = values[0];
    float highest = values[0];
    for (int64_t i = 0; i < count; ++i) {
        const float value = values[i];
        if (!(value >= -32768.0f && value <= 65535.0f) || std::trunc(value) != value)
            Fail("a value no 16-bit word gives", i, value);
        lowest = std::fmin(lowest, value);
        highest = std::fmax(highest, value);
    }
    if (range.lowest != lowest)
        Fail("the range's lowest is not the smallest value", -1, range.lowest);
    if (range.highest != highest)
        Fail("the range's highest is not the largest value", -1, range.highest);
}

bool TooLarge(const TDicomSlice& slice)
{
    return int64_t{slice.columns} * int64_t{slice.rows} > kMaxValues;
}

void ReadOneFile(const std::string& path)
{
    const TDicomSlice slice(path);
    if (TooLarge(slice))
        return;
    // Exactly the values ReadPixels may write, so that one more is an overflow.
    const int64_t count = int64_t{slice.columns} * int64_t{slice.rows};
    const std::unique_ptr<float[]> values(new float[count > 0 ? static_cast<size_t>(count) : 1]);
    ValueRange range;
    if (slice.ReadPixels(values.get(), &range) && count > 0)
        CheckSlice(values.get(), count, range);
}

void LoadSeries(const ScratchFolder& scratch, const std::vector<std::string_view>& files)
{
    const std::string folder = scratch.FreshSubfolder("series");
    for (size_t i = 0; i < files.size(); ++i)
        scratch.WriteFile("series/" + std::to_string(i + 1) + ".dcm", files[i]);
    // The loader sizes every slice by the first file (1.dcm sorts first).
    if (TooLarge(TDicomSlice(folder + "/1.dcm")))
        return;
    LoadSeriesFolder(folder);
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
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> files = SplitFiles(input);
    if (files.size() == 1)
        ReadOneFile(scratch.WriteFile("slice.dcm", input));
    else
        LoadSeries(scratch, files);
    return 0;
}
