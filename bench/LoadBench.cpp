// LoadSeries on a 300-slice 512 x 512 signed series against the bare DCMTK work on the
// same files in the same run (open each file, fetch the pixel words, convert to float
// into a preallocated volume, on one thread), plus the peak memory of a load in a fresh
// process. LoadSeries runs with every core (argument 0) and with one worker (argument 1).
// The same for a JPEG Lossless (selection value 1) copy of the series, encoded here with
// DCMTK, where the bare work decodes each frame with DCMTK; and, in whole processes,
// `quarnel-cli info` on each series against dcm2niix converting it (when dcm2niix is
// installed), alternating, as the ratio of their wall times; and `quarnel-cli convert` of each
// series as it runs by default against --stream and against dcm2niix -z n, with peak memory.
//
// `load_bench --write-series DIR` and `load_bench --write-jpeg-series DIR` write a series into
// DIR and exit, for timing other programs on it by hand.
//
// Both sides start from memory that no one has touched yet, as a real load does: the
// bare work's volume is allocated and freed outside the timing, and so is the release of
// the previous volume before each LoadSeries. Writing into fresh pages is most of the
// cost on virtual machines, so a baseline writing into reused pages would measure the
// page cache against the memory manager.
#include "DicomSliceWriter.h"
#include "ProcessRun.h"
#include "series/LoadSeries.h"
#include "toolkit/RegisterDecoders.h"
#include "volume/TVolume.h"

#include <benchmark/benchmark.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kSide = 512;
constexpr int kSlices = 300;

// Slice k of the series: a ramp with noise of +-32, so that a lossless coder has about as
// much to do as on a CT slice (the plain ramp alone would compress to almost nothing).
std::vector<uint16_t> SliceWords(int k, bool noisy)
{
    std::vector<uint16_t> words(kSide * kSide);
    uint32_t state = static_cast<uint32_t>(k) * 2654435761u + 1;
    for (int i = 0; i < kSide * kSide; ++i) {
        state = state * 1664525u + 1013904223u;
        const int noise = noisy ? static_cast<int>(state >> 26) - 32 : 0;
        words[i] = static_cast<uint16_t>(static_cast<int16_t>((i * 7 + k * 13) % 4096 - 1024 + noise));
    }
    return words;
}

// Writes the series into folder (which must exist); the paths of its files.
std::vector<std::string> WriteSeries(const std::string& folder, DicomEncoding encoding)
{
    std::vector<std::string> paths;
    for (int k = 0; k < kSlices; ++k) {
        DicomSliceFields fields;
        fields.columns = kSide;
        fields.rows = kSide;
        fields.pixelSpacing = "0.7\\0.7";
        fields.imagePosition = "0\\0\\" + std::to_string(k * 1.25);
        // What a scanner writes and dcm2niix needs to take the series as evenly spaced.
        fields.extra = {{0x0020, 0x0013, std::to_string(k + 1)}, {0x0020, 0x0037, "1\\0\\0\\0\\1\\0"}};
        fields.pixels = SliceWords(k, encoding != DicomEncoding::ExplicitLittle);
        fields.encoding = encoding;
        const std::string path = folder + "/" + std::to_string(k + 1) + ".dcm";
        if (!WriteDicomSlice(path, fields).ok())
            std::abort();
        paths.push_back(path);
    }
    return paths;
}

// A series written once per run into a temporary folder and removed at the end.
class BenchSeries {
public:
    explicit BenchSeries(DicomEncoding encoding)
    {
        char pattern[] = "/tmp/quarnel-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        paths_ = WriteSeries(folder_, encoding);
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
    static BenchSeries series(DicomEncoding::ExplicitLittle);
    return series;
}

BenchSeries& JpegSeries()
{
    static BenchSeries series(DicomEncoding::JpegLosslessSV1);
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

// The benchmark's argument is the number of workers (0: every core).
void LoadSeriesOf(benchmark::State& state, const BenchSeries& series)
{
    TVolume volume;
    LoadOptions options;
    options.workers = static_cast<int32_t>(state.range(0));
    QuietStderr quiet;
    for (auto _ : state) {
        state.PauseTiming();
        volume.ReleaseSlices();
        state.ResumeTiming();
        if (!LoadSeries(volume, series.folder(), options).ok())
            state.SkipWithError("load failed");
        benchmark::ClobberMemory();
    }
}

// The bare work: each file opened, its pixel words had (the first frame decoded by DCMTK
// when compressed) and converted into a volume allocated outside the timing.
void BareDcmtkOf(benchmark::State& state, const BenchSeries& series, bool compressed)
{
    const std::vector<std::string>& paths = series.paths();
    // Left uninitialised, so that their pages are first touched in the timed loop.
    std::vector<std::unique_ptr<float[]>> volume(paths.size());
    std::vector<Uint16> frame(compressed ? kSide * kSide : 0);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::unique_ptr<float[]>& slice : volume)
            slice.reset(new float[kSide * kSide]);
        state.ResumeTiming();
        for (size_t k = 0; k < paths.size(); ++k) {
            DcmFileFormat file;
            file.loadFile(paths[k].c_str());
            const Uint16* words = frame.data();
            unsigned long count = frame.size();
            if (compressed) {
                DcmElement* element = nullptr;
                file.getDataset()->findAndGetElement(DCM_PixelData, element);
                Uint32 startFragment = 0;
                OFString colourModel;
                static_cast<DcmPixelData*>(element)->getUncompressedFrame(file.getDataset(), 0, startFragment,
                                                                          frame.data(), kSide * kSide * 2, colourModel);
            } else {
                file.getDataset()->findAndGetUint16Array(DCM_PixelData, words, &count);
            }
            float* out = volume[k].get();
            for (unsigned long i = 0; i < count; ++i)
                out[i] = static_cast<float>(static_cast<int16_t>(words[i]));
        }
        benchmark::DoNotOptimize(volume.data());
        state.PauseTiming();
        for (std::unique_ptr<float[]>& slice : volume)
            slice.reset();
        state.ResumeTiming();
    }
}

void BM_LoadSeries(benchmark::State& state)
{
    LoadSeriesOf(state, Series());
}

void BM_BareDcmtk(benchmark::State& state)
{
    BareDcmtkOf(state, Series(), false);
}

void BM_LoadSeriesJpegLossless(benchmark::State& state)
{
    LoadSeriesOf(state, JpegSeries());
}

void BM_BareDcmtkJpegLossless(benchmark::State& state)
{
    BareDcmtkOf(state, JpegSeries(), true);
}

// The path of this program.
std::string SelfPath()
{
    char self[4096] = {};
    return readlink("/proc/self/exe", self, sizeof self - 1) > 0 ? self : "";
}

// RunProcess through a fresh copy of this program (`load_bench --measure COMMAND...`), which
// prints what it took. A child started from this process would report this process's peak
// when larger than its own: Linux hands the peak of the memory a child was started from on
// to the program it runs, and this process has held whole volumes.
ProcessRun MeasuredRun(const std::vector<std::string>& command)
{
    std::vector<std::string> measured = {SelfPath(), "--measure"};
    measured.insert(measured.end(), command.begin(), command.end());
    std::vector<char*> arguments = ArgumentVector(measured);
    int ends[2];
    ProcessRun run;
    if (pipe(ends) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    pid_t child = 0;
    const bool started = posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (FILE* answer = fdopen(ends[0], "r")) {
        if (!started || std::fscanf(answer, "%lf %lf", &run.seconds, &run.peakMiB) != 2)
            run = ProcessRun();
        std::fclose(answer);
    } else {
        close(ends[0]);
    }
    int status = 0;
    if (started)
        waitpid(child, &status, 0);
    return run;
}

// quarnel-cli info on a series against dcm2niix converting it to NIfTI, whole processes,
// alternating; the ratio of the summed wall times. dcm2niix's output is removed after each run.
void CliInfoAgainstDcm2niixOf(benchmark::State& state, const BenchSeries& series)
{
    const std::string& folder = series.folder();
    char pattern[] = "/tmp/quarnel-bench-nifti-XXXXXX";
    const std::string outFolder = mkdtemp(pattern);
    double cliSeconds = 0.0;
    double dcm2niixSeconds = 0.0;
    for (auto _ : state) {
        const double cli = ProcessSeconds({QUARNEL_CLI, "info", folder});
        const double dcm2niix = ProcessSeconds({"dcm2niix", "-o", outFolder, "-f", "out", folder});
        for (const auto& entry : std::filesystem::directory_iterator(outFolder))
            std::filesystem::remove(entry.path());
        if (cli < 0.0 || dcm2niix < 0.0) {
            state.SkipWithError("quarnel-cli or dcm2niix did not run (is dcm2niix installed?)");
            break;
        }
        cliSeconds += cli;
        dcm2niixSeconds += dcm2niix;
    }
    std::filesystem::remove_all(outFolder);
    state.counters["quarnel_cli_s"] = benchmark::Counter(cliSeconds, benchmark::Counter::kAvgIterations);
    state.counters["dcm2niix_s"] = benchmark::Counter(dcm2niixSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = dcm2niixSeconds > 0.0 ? cliSeconds / dcm2niixSeconds : 0.0;
}

void BM_CliInfoAgainstDcm2niix(benchmark::State& state)
{
    CliInfoAgainstDcm2niixOf(state, Series());
}

void BM_CliInfoAgainstDcm2niixJpegLossless(benchmark::State& state)
{
    CliInfoAgainstDcm2niixOf(state, JpegSeries());
}

// quarnel-cli convert of a series at full resolution (512 x 512 x 535) as it runs by default,
// with --stream, and dcm2niix -z n converting the same files; whole processes, alternating,
// page cache warm. The ratios of the summed wall times: default / --stream (at most 1: the
// default streams an uncompressed series and holds a compressed one, whichever is faster)
// and default / dcm2niix (target 0.4 on the uncompressed series); each one's peak resident
// memory, the stream's against its target of 64 MiB plus three input slices.
void CliConvertAgainstStreamAndDcm2niixOf(benchmark::State& state, const BenchSeries& series)
{
    const std::string& folder = series.folder();
    char pattern[] = "/tmp/quarnel-bench-convert-XXXXXX";
    const std::string outFolder = mkdtemp(pattern);
    double defaultSeconds = 0.0;
    double streamSeconds = 0.0;
    double dcm2niixSeconds = 0.0;
    double defaultPeak = 0.0;
    double streamPeak = 0.0;
    bool streamFirst = false;
    for (auto _ : state) {
        // Each run starts with nothing of the runs before left to write back to the disk. The
        // two converts take turns at going first: the first after the last round's files were
        // removed finds the file system freeing their blocks.
        auto convert = [&](bool stream) {
            sync();
            if (stream)
                return MeasuredRun({QUARNEL_CLI, "convert", folder, outFolder + "/stream", "--stream"});
            return MeasuredRun({QUARNEL_CLI, "convert", folder, outFolder + "/default"});
        };
        const ProcessRun first = convert(streamFirst);
        const ProcessRun second = convert(!streamFirst);
        const ProcessRun& plain = streamFirst ? second : first;
        const ProcessRun& stream = streamFirst ? first : second;
        streamFirst = !streamFirst;
        sync();
        const ProcessRun dcm2niix = MeasuredRun({"/usr/bin/dcm2niix", "-z", "n", "-o", outFolder, "-f", "nifti", folder});
        for (const auto& entry : std::filesystem::directory_iterator(outFolder))
            std::filesystem::remove(entry.path());
        if (plain.seconds < 0.0 || stream.seconds < 0.0) {
            state.SkipWithError("quarnel-cli convert failed");
            break;
        }
        defaultSeconds += plain.seconds;
        streamSeconds += stream.seconds;
        dcm2niixSeconds += dcm2niix.seconds;
        defaultPeak = std::max(defaultPeak, plain.peakMiB);
        streamPeak = std::max(streamPeak, stream.peakMiB);
    }
    std::filesystem::remove_all(outFolder);
    const double sliceMiB = double{kSide} * kSide * sizeof(float) / (1024.0 * 1024.0);
    state.counters["default_s"] = benchmark::Counter(defaultSeconds, benchmark::Counter::kAvgIterations);
    state.counters["stream_s"] = benchmark::Counter(streamSeconds, benchmark::Counter::kAvgIterations);
    state.counters["default_over_stream"] = streamSeconds > 0.0 ? defaultSeconds / streamSeconds : 0.0;
    // dcm2niix missing (a failed run counts -1 s each time): no ratio.
    if (dcm2niixSeconds > 0.0) {
        state.counters["dcm2niix_s"] = benchmark::Counter(dcm2niixSeconds, benchmark::Counter::kAvgIterations);
        state.counters["default_over_dcm2niix"] = defaultSeconds / dcm2niixSeconds;
    }
    state.counters["default_peak_MiB"] = defaultPeak;
    state.counters["stream_peak_MiB"] = streamPeak;
    state.counters["stream_target_MiB"] = 64.0 + 3.0 * sliceMiB;
}

void BM_CliConvertAgainstStreamAndDcm2niix(benchmark::State& state)
{
    CliConvertAgainstStreamAndDcm2niixOf(state, Series());
}

void BM_CliConvertAgainstStreamAndDcm2niixJpegLossless(benchmark::State& state)
{
    CliConvertAgainstStreamAndDcm2niixOf(state, JpegSeries());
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
    const std::string self = SelfPath();
    if (self.empty())
        return 0.0;
    const std::string command = "'" + self + "' " + mode + " '" + folder + "'";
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
// The loads are timed in wall time: their workers' processor time is not the caller's.
BENCHMARK(BM_LoadSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BareDcmtk)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LoadSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BareDcmtk)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LoadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSeriesJpegLossless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BareDcmtkJpegLossless)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LoadSeriesJpegLossless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BareDcmtkJpegLossless)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_CliInfoAgainstDcm2niix)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliInfoAgainstDcm2niixJpegLossless)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliConvertAgainstStreamAndDcm2niix)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliConvertAgainstStreamAndDcm2niixJpegLossless)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    RegisterDecoders();
    const bool plain = argc == 3 && std::strcmp(argv[1], "--write-series") == 0;
    if (plain || (argc == 3 && std::strcmp(argv[1], "--write-jpeg-series") == 0)) {
        std::filesystem::create_directories(argv[2]);
        WriteSeries(argv[2], plain ? DicomEncoding::ExplicitLittle : DicomEncoding::JpegLosslessSV1);
        return 0;
    }
    // The peak-memory children: load the folder (or only start), print the peak, exit.
    if (argc == 3 && (std::strcmp(argv[1], "--load") == 0 || std::strcmp(argv[1], "--idle") == 0)) {
        if (std::strcmp(argv[1], "--load") == 0) {
            QuietStderr quiet;
            if (!LoadSeries(*GetVolume(), argv[2]).ok())
                return 1;
        }
        std::printf("%.3f\n", PeakResidentMiB());
        return 0;
    }
    // MeasuredRun's go-between: runs the command, prints its wall seconds and peak MiB.
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0) {
        const ProcessRun run = RunProcess(std::vector<std::string>(argv + 2, argv + argc));
        std::printf("%.6f %.3f\n", run.seconds, run.peakMiB);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    Series();
    JpegSeries();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
