// LoadSeries on a 300-slice 512 x 512 signed series against the bare DCMTK work on the
// same files in the same run (open each file, fetch the pixel words, convert to float
// into a preallocated volume), plus the peak memory of a load in a fresh process.
//
// Both sides start from memory that no one has touched yet, as a real load does: the
// bare work's volume is allocated and freed outside the timing, and so is the release of
// the previous volume before each LoadSeries. Writing into fresh pages is most of the
// cost on virtual machines, so a baseline writing into reused pages would measure the
// page cache against the memory manager.
#include "volume/TVolume.h"
#include "DicomSliceWriter.h"

#include <benchmark/benchmark.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr int kSide = 512;
constexpr int kSlices = 300;

// The series, written once per run into a temporary folder and read once to warm the cache.
class BenchSeries {
public:
    BenchSeries()
    {
        char pattern[] = "/tmp/quarnel-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        std::vector<uint16_t> words(kSide * kSide);
        for (int k = 0; k < kSlices; ++k) {
            for (int i = 0; i < kSide * kSide; ++i)
                words[i] = static_cast<uint16_t>(static_cast<int16_t>((i * 7 + k * 13) % 4096 - 1024));
            DicomSliceFields fields;
            fields.columns = kSide;
            fields.rows = kSide;
            fields.pixelSpacing = "0.7\\0.7";
            fields.imagePosition = "0\\0\\" + std::to_string(k * 1.25);
            fields.pixels = words;
            const std::string name = std::to_string(k + 1) + ".dcm";
            if (!WriteDicomSlice(folder_ + "/" + name, fields).ok())
                std::abort();
            paths_.push_back(folder_ + "/" + name);
        }
    }
    ~BenchSeries() { std::filesystem::remove_all(folder_); }

    const std::string& folder() const { return folder_; }
    const std::vector<std::string>& paths() const { return paths_; }

private:
    std::string folder_;
    std::vector<std::string> paths_;
};

BenchSeries& Series()
{
    static BenchSeries series;
    return series;
}

// The loader's console lines would flood the benchmark's table.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(2))
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    ~QuietStderr()
    {
        dup2(saved_, 2);
        close(saved_);
    }

private:
    int saved_;
};

void BM_LoadSeries(benchmark::State& state)
{
    const std::string folder = Series().folder();
    TVolume volume;
    QuietStderr quiet;
    for (auto _ : state) {
        state.PauseTiming();
        volume.ReleaseSlices();
        state.ResumeTiming();
        if (volume.LoadSeries(folder) != LoadOutcome::Loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(volume.slices);
    }
}

void BM_BareDcmtk(benchmark::State& state)
{
    const std::vector<std::string>& paths = Series().paths();
    std::vector<float*> volume(paths.size());
    for (auto _ : state) {
        state.PauseTiming();
        for (float*& slice : volume)
            slice = static_cast<float*>(std::malloc(kSide * kSide * sizeof(float)));
        state.ResumeTiming();
        for (size_t k = 0; k < paths.size(); ++k) {
            DcmFileFormat file;
            file.loadFile(paths[k].c_str());
            const Uint16* words = nullptr;
            unsigned long count = 0;
            file.getDataset()->findAndGetUint16Array(DCM_PixelData, words, &count);
            float* out = volume[k];
            for (unsigned long i = 0; i < count; ++i)
                out[i] = static_cast<float>(static_cast<int16_t>(words[i]));
        }
        benchmark::DoNotOptimize(volume.data());
        state.PauseTiming();
        for (float* slice : volume)
            std::free(slice);
        state.ResumeTiming();
    }
}

// The high-water mark of this process's resident memory, in MiB.
double PeakResidentMiB()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = 0;
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    if (status != nullptr)
        std::fclose(status);
    return kib / 1024.0;
}

// Runs this program as a child that loads the folder (or only starts) and reports its peak.
double ChildPeakMiB(const char* mode, const std::string& folder)
{
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) < 0)
        return 0.0;
    const std::string command = std::string("'") + self + "' " + mode + " '" + folder + "'";
    FILE* child = popen(command.c_str(), "r");
    double mib = 0.0;
    if (child != nullptr) {
        if (std::fscanf(child, "%lf", &mib) != 1)
            mib = 0.0;
        pclose(child);
    }
    return mib;
}

void BM_LoadPeakMemory(benchmark::State& state)
{
    const std::string folder = Series().folder();
    double peakMiB = 0.0;
    double idleMiB = 0.0;
    for (auto _ : state) {
        idleMiB = ChildPeakMiB("--idle", folder);
        peakMiB = ChildPeakMiB("--load", folder);
    }
    const double volumeMiB = double{kSide} * kSide * kSlices * sizeof(float) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = peakMiB;
    state.counters["volume_MiB"] = volumeMiB;
    state.counters["idle_process_MiB"] = idleMiB;
    state.counters["over_volume_MiB"] = peakMiB - volumeMiB;
}
}  // namespace

// Interleaved twice, so that a burst of load on the shared machine shows as disagreement.
BENCHMARK(BM_LoadSeries)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareDcmtk)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LoadSeries)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareDcmtk)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LoadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The peak-memory children: load the folder (or only start), print the peak, exit.
    if (argc == 3 && (std::strcmp(argv[1], "--load") == 0 || std::strcmp(argv[1], "--idle") == 0)) {
        if (std::strcmp(argv[1], "--load") == 0) {
            QuietStderr quiet;
            GetVolume()->LoadSeries(argv[2]);
        }
        std::printf("%.3f\n", PeakResidentMiB());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    Series();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
