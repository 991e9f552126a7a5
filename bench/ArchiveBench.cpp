// A whole archive: `quarnel-cli convert-all --nifti` against `dcm2niix -z n` converting the same tree
// of 200 series of 64 slices of 256 x 256 with cubic voxels (so that each output holds as many
// voxels as its input), whole processes, page cache warm, one run each, side by side. The
// figures: the ratio of the wall times (target at most 0.5) and convert-all's peak resident
// memory against its target of 64 MiB plus three input slices per job, the jobs being one per
// core by default.
#include "DicomSliceWriter.h"
#include "ProcessRun.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
const int kSeries = 200;
const int kSlices = 64;
const int kSide = 256;
// convert-all's options for the run: the output format.
const std::vector<std::string> kOutputOptions = {"--nifti"};

std::string BenchFolder(const std::string& name)
{
    const char* temporary = std::getenv("TMPDIR");
    return std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/quarnel-bench-" + name;
}

// Series s in folder/s<s>/IM<k>: a ramp that differs per slice and series, 1 mm voxels.
void WriteTreeInto(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    for (int s = 0; s < kSeries; ++s) {
        const std::string sub = folder + "/s" + std::to_string(s);
        std::filesystem::create_directories(sub);
        for (int k = 0; k < kSlices; ++k) {
            DicomSliceFields fields;
            fields.columns = kSide;
            fields.rows = kSide;
            fields.pixelSpacing = "1\\1";
            fields.imagePosition = "0\\0\\" + std::to_string(k);
            fields.extra = {{0x0020, 0x000E, "1.2.826.0.1.3680043.9." + std::to_string(s + 1)},
                            {0x0020, 0x0011, std::to_string(s + 1)},
                            {0x0020, 0x0013, std::to_string(k + 1)},
                            {0x0020, 0x0037, "1\\0\\0\\0\\1\\0"},
                            {0x0010, 0x0010, "Bench^Patient"},
                            {0x0008, 0x103E, "bench series"}};
            fields.pixels.resize(static_cast<size_t>(kSide) * kSide);
            for (size_t i = 0; i < fields.pixels.size(); ++i)
                fields.pixels[i] = static_cast<uint16_t>((i * 7 + static_cast<size_t>(k) * 13 + s) % 4096);
            if (!WriteDicomSlice(sub + "/IM" + std::to_string(k), fields).ok())
                std::exit(1);
        }
    }
}

std::string WriteTree()
{
    const std::string folder = BenchFolder("archive");
    WriteTreeInto(folder);
    return folder;
}

void BM_ConvertAllAgainstDcm2niix(benchmark::State& state)
{
    const std::string tree = WriteTree();
    const std::string ours = BenchFolder("archive-out");
    const std::string theirs = BenchFolder("archive-dcm2niix");
    std::vector<std::string> convertAll = {QUARNEL_CLI, "convert-all", tree, ours};
    convertAll.insert(convertAll.end(), kOutputOptions.begin(), kOutputOptions.end());
    ProcessRun quarnel;
    ProcessRun dcm2niix;
    for (auto _ : state) {
        std::filesystem::remove_all(ours);
        std::filesystem::remove_all(theirs);
        std::filesystem::create_directories(theirs);
        // Warms the page cache with the tree, for both alike; each run starts with nothing of
        // the tree's or the other's output left to write back to the disk.
        RunProcess({QUARNEL_CLI, "series", tree});
        sync();
        quarnel = RunProcess(convertAll);
        sync();
        dcm2niix = RunProcess({"/usr/bin/dcm2niix", "-z", "n", "-o", theirs, tree});
    }
    std::filesystem::remove_all(ours);
    std::filesystem::remove_all(theirs);
    std::filesystem::remove_all(tree);
    if (quarnel.seconds < 0.0) {
        state.SkipWithError("quarnel-cli convert-all failed");
        return;
    }
    const double jobs = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
    const double sliceMiB = double{kSide} * kSide * sizeof(float) / (1024.0 * 1024.0);
    state.counters["convert_all_s"] = quarnel.seconds;
    state.counters["convert_all_peak_MiB"] = quarnel.peakMiB;
    state.counters["peak_target_MiB"] = jobs * (64.0 + 3.0 * sliceMiB);
    if (dcm2niix.seconds > 0.0) {
        state.counters["dcm2niix_s"] = dcm2niix.seconds;
        state.counters["dcm2niix_peak_MiB"] = dcm2niix.peakMiB;
        state.counters["convert_all_over_dcm2niix"] = quarnel.seconds / dcm2niix.seconds;
    }
}
}  // namespace

BENCHMARK(BM_ConvertAllAgainstDcm2niix)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // `archive_bench --write-tree DIR` writes the tree into DIR and exits, for timing by hand.
    if (argc == 3 && std::string(argv[1]) == "--write-tree") {
        WriteTreeInto(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
