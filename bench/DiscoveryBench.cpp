// Series discovery against loading: `quarnel-cli series` lists a tree of 20 series (100 slices
// of 256 x 256 each) while reading headers only; loading every series with `info --series k`
// reads all their pixels. Whole processes, page cache warm, alternating; the ratio of the
// summed wall times is the figure (at most 0.3). A second benchmark lists 100,000 small files
// and reports the time and the peak memory of `series`, which must not grow with pixel data.
// A third lists 10,000 small files (100 series of 100 slices of 8 x 8) on 2 cores and on all
// (taskset) against reading the first 4 KiB of each file on one thread, alternating: the ratio
// (target at most 2) and the context switches per file (target under 0.1).
//
// A third lists 20,000 small files whose description and patient name are written in
// Latin-1 (ISO_IR 100) or UTF-8 (ISO_IR 192) against the same in ASCII without a character
// set: the ratios are what decoding the text costs a header pass (near 1).
#include "DicomSliceWriter.h"
#include "ProcessRun.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
const int kSeries = 20;
const int kSlices = 100;
const int kSide = 256;

std::string BenchFolder(const std::string& name)
{
    const char* temporary = std::getenv("TMPDIR");
    return std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/quarnel-bench-" + name;
}

// Writes series of slices of side x side values into folder/s<i>/IM<k>, once per process,
// each with the attributes text too.
std::string WriteTree(const std::string& name, int series, int slices, int side,
                      const std::vector<ExtraAttribute>& text = {})
{
    const std::string folder = BenchFolder(name);
    std::filesystem::remove_all(folder);
    for (int s = 0; s < series; ++s) {
        const std::string sub = folder + "/s" + std::to_string(s);
        std::filesystem::create_directories(sub);
        for (int k = 0; k < slices; ++k) {
            DicomSliceFields fields;
            fields.columns = side;
            fields.rows = side;
            fields.pixelSpacing = "0.7\\0.7";
            fields.imagePosition = "0\\0\\" + std::to_string(k);
            fields.extra.push_back({0x0020, 0x000E, "1.2.826.0.1.3680043.2." + std::to_string(s + 1)});
            fields.extra.push_back({0x0020, 0x0037, "1\\0\\0\\0\\1\\0"});
            fields.extra.insert(fields.extra.end(), text.begin(), text.end());
            fields.pixels.assign(static_cast<size_t>(side) * side, static_cast<uint16_t>(k + s));
            if (!WriteDicomSlice(sub + "/IM" + std::to_string(k), fields).ok())
                std::exit(1);
        }
    }
    return folder;
}

void BM_SeriesAgainstLoadingEverySeries(benchmark::State& state)
{
    static const std::string tree = WriteTree("discovery", kSeries, kSlices, kSide);
    double listing = 0.0;
    double loading = 0.0;
    for (auto _ : state) {
        const double listed = ProcessSeconds({QUARNEL_CLI, "series", tree});
        double loaded = 0.0;
        for (int s = 1; s <= kSeries; ++s) {
            const double one = ProcessSeconds({QUARNEL_CLI, "info", tree, "--series", std::to_string(s)});
            loaded = one < 0.0 || loaded < 0.0 ? -1.0 : loaded + one;
        }
        if (listed < 0.0 || loaded < 0.0) {
            state.SkipWithError("a quarnel-cli run failed");
            return;
        }
        listing += listed;
        loading += loaded;
    }
    state.counters["series_s"] = listing / state.iterations();
    state.counters["info_all_s"] = loading / state.iterations();
    state.counters["series_over_info_all"] = listing / loading;
}

void BM_SeriesOfManyFiles(benchmark::State& state)
{
    static const std::string tree = WriteTree("many-files", 100, 1000, 8);
    ProcessRun total;
    total.seconds = 0.0;
    for (auto _ : state) {
        const ProcessRun run = RunProcess({QUARNEL_CLI, "series", tree});
        if (run.seconds < 0.0) {
            state.SkipWithError("quarnel-cli series failed");
            return;
        }
        total.seconds += run.seconds;
        total.peakMiB = run.peakMiB > total.peakMiB ? run.peakMiB : total.peakMiB;
    }
    state.counters["files"] = 100000;
    state.counters["series_s"] = total.seconds / state.iterations();
    state.counters["peak_MiB"] = total.peakMiB;
}
// Seconds to open every file under folder, read its first 4 KiB and close it, on one thread.
double ReadHeads(const std::string& folder)
{
    const auto start = std::chrono::steady_clock::now();
    char head[4096];
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        const int file = open(entry.path().c_str(), O_RDONLY);
        if (file < 0 || read(file, head, sizeof head) < 0)
            return -1.0;
        close(file);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The benchmark's argument is the number of cores (0: all).
void BM_SeriesOfSmallFilesAgainstReadingTheirHeads(benchmark::State& state)
{
    constexpr int kFiles = 10000;
    static const std::string tree = WriteTree("small-files", 100, kFiles / 100, 8);
    std::vector<std::string> command = OnCores(static_cast<int>(state.range(0)));
    command.insert(command.end(), {QUARNEL_CLI, "series", tree});
    double listing = 0.0;
    double reading = 0.0;
    long switches = 0;
    for (auto _ : state) {
        const ProcessRun run = RunProcess(command);
        const double read = ReadHeads(tree);
        if (run.seconds < 0.0 || read < 0.0) {
            state.SkipWithError("quarnel-cli series or a read failed");
            return;
        }
        listing += run.seconds;
        reading += read;
        switches += run.contextSwitches;
    }
    state.counters["series_s"] = listing / state.iterations();
    state.counters["read_heads_s"] = reading / state.iterations();
    state.counters["ratio"] = listing / reading;
    state.counters["switches_per_file"] = static_cast<double>(switches) / state.iterations() / kFiles;
}

// A description and a patient name in the character set set (none: ASCII, no set).
std::vector<ExtraAttribute> TextIn(const std::string& set, const std::string& description, const std::string& patient)
{
    std::vector<ExtraAttribute> text = {{0x0008, 0x103E, description}, {0x0010, 0x0010, patient}};
    if (!set.empty())
        text.push_back({0x0008, 0x0005, set});
    return text;
}

void BM_SeriesInTheirCharacterSets(benchmark::State& state)
{
    static const std::string ascii = WriteTree("text-ascii", 20, 1000, 8, TextIn("", "Tete T1", "Muller^Jurgen"));
    static const std::string latin1 =
        WriteTree("text-latin1", 20, 1000, 8, TextIn("ISO_IR 100", "T\xeate T1", "M\xfcller^J\xfcrgen"));
    static const std::string utf8 =
        WriteTree("text-utf8", 20, 1000, 8, TextIn("ISO_IR 192", "T\xc3\xaate T1", "M\xc3\xbcller^J\xc3\xbcrgen"));
    double seconds[3] = {0.0, 0.0, 0.0};
    for (auto _ : state) {
        const std::string* trees[3] = {&ascii, &latin1, &utf8};
        for (int t = 0; t < 3; ++t) {
            const double run = ProcessSeconds({QUARNEL_CLI, "series", *trees[t]});
            if (run < 0.0) {
                state.SkipWithError("quarnel-cli series failed");
                return;
            }
            seconds[t] += run;
        }
    }
    state.counters["ascii_s"] = seconds[0] / state.iterations();
    state.counters["latin1_over_ascii"] = seconds[1] / seconds[0];
    state.counters["utf8_over_ascii"] = seconds[2] / seconds[0];
}
}  // namespace

BENCHMARK(BM_SeriesAgainstLoadingEverySeries)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeriesOfManyFiles)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeriesOfSmallFilesAgainstReadingTheirHeads)
    ->ArgName("cores")
    ->Arg(2)
    ->Arg(0)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_SeriesInTheirCharacterSets)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
