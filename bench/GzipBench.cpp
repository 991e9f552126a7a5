// `quarnel-cli convert SERIES OUT.nii.gz` against `dcm2niix -z y` (which compresses with pigz
// when pigz is on PATH) converting the same 300 x 512 x 512 CT-like series, whole processes,
// alternating, page cache warm, on the first 2 of the cores this process may use (taskset)
// and on all of them. The voxels are cubic, so both write the same 300 x 512 x 512 samples.
// The figures: the ratio of the summed wall times (target at most 0.5), the size of
// Quarnel's file over pigz's default level on Quarnel's own plain .nii (target at most 1.1),
// dcm2niix's file over the same, and whether Quarnel's file inflates (zlib, one member) to
// exactly the plain file's bytes.
//
// The series is CT-like in what matters to a compressor: an elliptic body of soft tissue with
// bone, lung and contrast spheres in air inside a round field of view padded with -2048, with
// noise of a few to a few tens of units as a scanner's (a noiseless phantom compresses fifty
// to one and would measure nothing but run lengths).
#include "DicomSliceWriter.h"
#include "ProcessRun.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
const int kSide = 512;
const int kSlices = 300;
const char kPitch[] = "0.7";

struct Sphere {
    double x, y, z, radius;
    int value, noise;
};
const Sphere kSpheres[] = {
    {0.35, 0.0, 0.0, 0.25, 1000, 30},  // bone
    {-0.35, 0.1, 0.1, 0.3, -700, 25},  // lung
    {0.0, -0.4, -0.3, 0.15, 300, 15},  // contrast
};

// Roughly normal noise of standard deviation 1 from a running generator.
double Noise(uint32_t& state)
{
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
        state = state * 1664525u + 1013904223u;
        sum += static_cast<int>(state >> 24);
    }
    return (sum - 510) / 147.0;
}

int16_t CtValue(double u, double v, double w, uint32_t& state)
{
    if (u * u + v * v > 0.98 * 0.98)
        return -2048;
    if (u * u / (0.85 * 0.85) + v * v / (0.7 * 0.7) > 1.0)
        return static_cast<int16_t>(std::lround(-1000 + 8 * Noise(state)));
    for (const Sphere& sphere : kSpheres) {
        const double du = u - sphere.x, dv = v - sphere.y, dw = w - sphere.z;
        if (du * du + dv * dv + dw * dw <= sphere.radius * sphere.radius)
            return static_cast<int16_t>(std::lround(sphere.value + sphere.noise * Noise(state)));
    }
    return static_cast<int16_t>(std::lround(40 + 60 * v + 12 * Noise(state)));
}

std::string BenchFolder(const std::string& name)
{
    const char* temporary = std::getenv("TMPDIR");
    return std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/quarnel-bench-" + name;
}

// The series, written once per run and removed at the end.
const std::string& Series()
{
    static struct Written {
        std::string folder = BenchFolder("gzip-series");
        Written()
        {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            uint32_t state = 12345;
            std::vector<uint16_t> words(static_cast<size_t>(kSide) * kSide);
            for (int k = 0; k < kSlices; ++k) {
                const double w = (k + 0.5) / kSlices * 2.0 - 1.0;
                for (int y = 0; y < kSide; ++y)
                    for (int x = 0; x < kSide; ++x)
                        words[static_cast<size_t>(y) * kSide + x] = static_cast<uint16_t>(
                            CtValue((x + 0.5) / kSide * 2.0 - 1.0, (y + 0.5) / kSide * 2.0 - 1.0, w, state));
                DicomSliceFields fields;
                fields.columns = kSide;
                fields.rows = kSide;
                fields.pixelSpacing = std::string(kPitch) + "\\" + kPitch;
                char position[64];
                std::snprintf(position, sizeof position, "0\\0\\%.1f", k * 0.7);
                fields.imagePosition = position;
                // What a scanner writes and dcm2niix needs to take the series as one volume.
                fields.extra = {{0x0020, 0x000E, "1.2.826.0.1.3680043.9.77"},
                                {0x0020, 0x0013, std::to_string(k + 1)},
                                {0x0020, 0x0037, "1\\0\\0\\0\\1\\0"},
                                {0x0008, 0x0060, "CT"}};
                fields.pixels = words;
                if (!WriteDicomSlice(folder + "/IM" + std::to_string(k + 1) + ".dcm", fields).ok())
                    std::exit(1);
            }
        }
        ~Written() { std::filesystem::remove_all(folder); }
    } written;
    return written.folder;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Whether path is one gzip member that inflates to exactly the bytes of the file at plainPath.
bool InflatesTo(const std::string& path, const std::string& plainPath)
{
    std::FILE* gzipped = std::fopen(path.c_str(), "rb");
    std::FILE* plain = std::fopen(plainPath.c_str(), "rb");
    z_stream stream{};
    bool same = gzipped != nullptr && plain != nullptr && inflateInit2(&stream, 15 + 16) == Z_OK;
    std::vector<unsigned char> in(1 << 20), out(1 << 20), expected(1 << 20);
    int result = Z_OK;
    while (same && result != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            stream.avail_in = static_cast<uInt>(std::fread(in.data(), 1, in.size(), gzipped));
            stream.next_in = in.data();
            if (stream.avail_in == 0)
                break;
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        result = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = out.size() - stream.avail_out;
        same = (result == Z_OK || result == Z_STREAM_END) &&
               std::fread(expected.data(), 1, produced, plain) == produced &&
               std::equal(out.begin(), out.begin() + produced, expected.begin());
    }
    same = same && result == Z_STREAM_END && stream.avail_in == 0 && std::fgetc(gzipped) == EOF &&
           std::fgetc(plain) == EOF;
    inflateEnd(&stream);
    if (gzipped != nullptr)
        std::fclose(gzipped);
    if (plain != nullptr)
        std::fclose(plain);
    return same;
}

double FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0.0 : static_cast<double>(size);
}

// The benchmark's argument is the number of cores (0: all).
void BM_NiftiGzAgainstDcm2niix(benchmark::State& state)
{
    const std::string& series = Series();
    const std::string out = BenchFolder("gzip-out");
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::vector<std::string> cores = OnCores(static_cast<int>(state.range(0)));
    double quarnelSeconds = 0.0;
    double dcm2niixSeconds = 0.0;
    for (auto _ : state) {
        const ProcessRun quarnel = RunProcess(Joined(cores, {QUARNEL_CLI, "convert", series, out + "/q.nii.gz"}));
        const ProcessRun dcm2niix =
            RunProcess(Joined(cores, {"/usr/bin/dcm2niix", "-z", "y", "-w", "1", "-o", out, "-f", "d", series}));
        if (quarnel.seconds < 0.0 || dcm2niix.seconds < 0.0) {
            state.SkipWithError("quarnel-cli convert or dcm2niix failed (is dcm2niix installed?)");
            break;
        }
        quarnelSeconds += quarnel.seconds;
        dcm2niixSeconds += dcm2niix.seconds;
    }
    // Sizes: pigz's default level on Quarnel's own plain file, the same samples.
    const bool plainWritten = RunProcess({QUARNEL_CLI, "convert", series, out + "/plain.nii"}).seconds >= 0.0;
    const bool pigzRan = plainWritten && RunProcess({"pigz", "-k", "-f", out + "/plain.nii"}).seconds >= 0.0;
    const double pigzBytes = pigzRan ? FileSize(out + "/plain.nii.gz") : 0.0;
    state.counters["quarnel_s"] = benchmark::Counter(quarnelSeconds, benchmark::Counter::kAvgIterations);
    state.counters["dcm2niix_s"] = benchmark::Counter(dcm2niixSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = dcm2niixSeconds > 0.0 ? quarnelSeconds / dcm2niixSeconds : 0.0;
    state.counters["identical"] = plainWritten && InflatesTo(out + "/q.nii.gz", out + "/plain.nii") ? 1.0 : 0.0;
    if (pigzBytes > 0.0) {
        state.counters["size_over_pigz"] = FileSize(out + "/q.nii.gz") / pigzBytes;
        state.counters["dcm2niix_size_over_pigz"] = FileSize(out + "/d.nii.gz") / pigzBytes;
    }
    std::filesystem::remove_all(out);
}
}  // namespace

BENCHMARK(BM_NiftiGzAgainstDcm2niix)
    ->ArgName("cores")
    ->Arg(2)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
