// Export at full resolution against plain writing of the same bytes, in one run: the
// export, resampling on every core while it writes, should take at most 1.5 times as long
// as the write. Both write new
// files: replacing one costs ext4 extra work on closing (it flushes a truncated and
// rewritten file), which would blur the comparison.
#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
#include "volume/TVolume.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
const int32_t kWidth = 512;
const int32_t kHeight = 512;
const int32_t kDepth = 300;

// A 512 x 512 x 300 volume with pitches (0.7, 0.7, 1.25) and smoothly varying values:
// signed 16-bit ones like CT's, or, with beyond16Bit, unsigned ones up to 50000 that the
// export has to limit to the 16-bit range.
const TVolume& BenchVolume(bool beyond16Bit)
{
    static TVolume volumes[2];
    TVolume& volume = volumes[beyond16Bit ? 1 : 0];
    const double scale = beyond16Bit ? 20000.0 : 1500.0;
    const double offset = beyond16Bit ? 30000.0 : -900.0;
    if (volume.depth == 0) {
        if (!volume.Allocate(kWidth, kHeight, kDepth).ok())
            std::abort();
        volume.pitchX = 0.7;
        volume.pitchY = 0.7;
        volume.pitchZ = 1.25;
        for (int32_t k = 0; k < kDepth; ++k)
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x)
                    volume.slices[k][y * kWidth + x] =
                        static_cast<float>(scale * std::sin(x * 0.021) * std::cos(y * 0.017) + 7.5 * k + offset);
    }
    return volume;
}

// A folder for the written files, removed at exit.
const std::string& BenchFolder()
{
    static struct Folder {
        std::string path;
        Folder()
        {
            char pattern[] = "/tmp/quarnel-bench-XXXXXX";
            path = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        }
        ~Folder() { std::filesystem::remove_all(path); }
    } folder;
    return folder.path;
}

// Sends the console's progress text to /dev/null while it lives.
class QuietConsole {
public:
    QuietConsole() : saved_(dup(2))
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    ~QuietConsole()
    {
        dup2(saved_, 2);
        close(saved_);
    }

private:
    int saved_;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes bytes from memory to a new file at path in 1 MiB pieces, as fast as stdio goes.
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const size_t piece = 1 << 20;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (size_t at = 0; file != nullptr && at < bytes.size(); at += piece)
        std::fwrite(bytes.data() + at, 1, std::min(piece, bytes.size() - at), file);
    return file != nullptr && std::fclose(file) == 0;
}

// Each iteration exports a volume at full resolution (512 x 512 x 535) to a new file,
// then writes the same number of bytes from memory to another new file. Interleaved, so
// that both meet the same state of the machine (page cache, other load); the reported
// time is the export's, write_ms the write's, and ratio = export / write.
void ExportVersusWrite(benchmark::State& state)
{
    const TVolume& volume = BenchVolume(state.range(0) == 1);
    const ClipBox box{0, kWidth - 1, 0, kHeight - 1, 0, kDepth - 1};
    AxisCounts counts;
    if (!FullResolutionCounts(GeometryOf(volume), box, counts).ok()) {
        state.SkipWithError("the volume has no full-resolution grid");
        return;
    }
    const std::vector<unsigned char> bytes(36 + size_t(2) * counts.x * counts.y * counts.z, 0x5a);
    const std::string exportPath = BenchFolder() + "/export.traw3D_ss";
    const std::string writePath = BenchFolder() + "/write.raw";
    double exportSeconds = 0.0;
    double writeSeconds = 0.0;
    for (auto _ : state) {
        std::remove(exportPath.c_str());
        std::remove(writePath.c_str());
        const auto exportStart = std::chrono::steady_clock::now();
        bool written = false;
        {
            QuietConsole quiet;
            written = ExportVolume(volume, box, counts, false, exportPath).ok();
        }
        const double exportTime = SecondsSince(exportStart);
        const auto writeStart = std::chrono::steady_clock::now();
        written = WriteFile(writePath, bytes) && written;
        const double writeTime = SecondsSince(writeStart);
        if (!written)
            state.SkipWithError("a file could not be written");
        state.SetIterationTime(exportTime);
        exportSeconds += exportTime;
        writeSeconds += writeTime;
    }
    state.counters["write_ms"] = benchmark::Counter(1000.0 * writeSeconds / state.iterations());
    state.counters["ratio"] = benchmark::Counter(exportSeconds / writeSeconds);
}
BENCHMARK(ExportVersusWrite)
    ->ArgName("beyond16Bit")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
}  // namespace

BENCHMARK_MAIN();
