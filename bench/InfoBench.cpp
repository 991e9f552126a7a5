// `quarnel-cli info` (a whole load) against dcm2niix converting the same series (-z n) and
// against `cat` reading its files, whole processes, alternating, page cache warm, on the first 2
// of the cores this process may use (taskset) and on all of them: a series of 300 files of
// 512 x 512 and one of 1000 files of 256 x 256. The figures: info over dcm2niix (targets at most
// 0.35) and info over cat (target at most 2 on all cores); the time on 2 cores over the time on
// all shows how the load gains from cores.
#include "DicomSliceWriter.h"
#include "ProcessRun.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
std::string BenchFolder(const std::string& name)
{
    const char* temporary = std::getenv("TMPDIR");
    return std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/quarnel-bench-" + name;
}

// A series of slices of side x side noisy ramps, written once per run and removed at the end;
// what dcm2niix needs to take it as one evenly spaced volume.
class BenchSeries {
public:
    BenchSeries(const std::string& name, int slices, int side) : folder_(BenchFolder(name))
    {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        uint32_t state = 1;
        for (int k = 0; k < slices; ++k) {
            DicomSliceFields fields;
            fields.columns = side;
            fields.rows = side;
            fields.pixelSpacing = "0.7\\0.7";
            fields.imagePosition = "0\\0\\" + std::to_string(k);
            fields.extra = {{0x0020, 0x000E, "1.2.826.0.1.3680043.9.78." + std::to_string(side)},
                            {0x0020, 0x0013, std::to_string(k + 1)},
                            {0x0020, 0x0037, "1\\0\\0\\0\\1\\0"}};
            fields.pixels.resize(static_cast<size_t>(side) * side);
            for (size_t i = 0; i < fields.pixels.size(); ++i) {
                state = state * 1664525u + 1013904223u;
                fields.pixels[i] = static_cast<uint16_t>((i * 7 + k * 13) % 4096 + (state >> 28));
            }
            const std::string path = folder_ + "/" + std::to_string(k + 1) + ".dcm";
            if (!WriteDicomSlice(path, fields).ok())
                std::exit(1);
            files_.push_back(path);
        }
    }
    ~BenchSeries() { std::filesystem::remove_all(folder_); }

    const std::string& folder() const { return folder_; }
    const std::vector<std::string>& files() const { return files_; }

private:
    std::string folder_;
    std::vector<std::string> files_;
};

const BenchSeries& SeriesOf(int64_t kind)
{
    static const BenchSeries large("info-512", 300, 512);
    static const BenchSeries small("info-256", 1000, 256);
    return kind == 0 ? large : small;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Arguments: the series (0: 300 x 512^2, 1: 1000 x 256^2), the cores (0: all).
void BM_InfoAgainstDcm2niixAndCat(benchmark::State& state)
{
    const BenchSeries& series = SeriesOf(state.range(0));
    const std::vector<std::string> cores = OnCores(static_cast<int>(state.range(1)));
    const std::string out = BenchFolder("info-out");
    std::filesystem::create_directories(out);
    double infoSeconds = 0.0;
    double dcm2niixSeconds = 0.0;
    double catSeconds = 0.0;
    for (auto _ : state) {
        const ProcessRun info = RunProcess(Joined(cores, {QUARNEL_CLI, "info", series.folder()}));
        const ProcessRun dcm2niix = RunProcess(
            Joined(cores, {"/usr/bin/dcm2niix", "-z", "n", "-w", "1", "-o", out, "-f", "d", series.folder()}));
        const ProcessRun cat = RunProcess(Joined(Joined(cores, {"cat"}), series.files()));
        if (info.seconds < 0.0 || dcm2niix.seconds < 0.0 || cat.seconds < 0.0) {
            state.SkipWithError("quarnel-cli info, dcm2niix or cat failed (is dcm2niix installed?)");
            break;
        }
        infoSeconds += info.seconds;
        dcm2niixSeconds += dcm2niix.seconds;
        catSeconds += cat.seconds;
    }
    std::filesystem::remove_all(out);
    state.counters["info_s"] = benchmark::Counter(infoSeconds, benchmark::Counter::kAvgIterations);
    state.counters["dcm2niix_s"] = benchmark::Counter(dcm2niixSeconds, benchmark::Counter::kAvgIterations);
    state.counters["cat_s"] = benchmark::Counter(catSeconds, benchmark::Counter::kAvgIterations);
    state.counters["over_dcm2niix"] = dcm2niixSeconds > 0.0 ? infoSeconds / dcm2niixSeconds : 0.0;
    state.counters["over_cat"] = catSeconds > 0.0 ? infoSeconds / catSeconds : 0.0;
}
}  // namespace

BENCHMARK(BM_InfoAgainstDcm2niixAndCat)
    ->ArgNames({"series", "cores"})
    ->Args({0, 2})
    ->Args({0, 0})
    ->Args({1, 2})
    ->Args({1, 0})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
