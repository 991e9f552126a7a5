// RenderSlice of a 512 x 512 slice into the 700 x 700 picture, against a plain
// nearest-sample window loop over the same slice in the same run; RenderPlane of the same slice
// zoomed, and of a coronal reformat of 512 x 512 x 64 voxels.
#include "view/PlaneView.h"
#include "view/RenderSlice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr int kSide = 512;

struct BenchVolume {
    TVolume volume;
    BenchVolume()
    {
        if (!volume.Allocate(kSide, kSide, 1).ok())
            std::abort();
        for (int i = 0; i < kSide * kSide; ++i)
            volume.slices[0][i] = static_cast<float>((i * 37) % 4096 - 1024);
    }
};

ViewSettings Settings()
{
    ViewSettings settings;
    settings.windowMin = -1024;
    settings.windowMax = 3071;
    settings.clip.xmax = kSide - 1;
    settings.clip.ymax = kSide - 1;
    return settings;
}

void BM_RenderSlice(benchmark::State& state)
{
    BenchVolume bench;
    const ViewSettings settings = Settings();
    std::vector<uint8_t> picture(kPictureBytes);
    for (auto _ : state) {
        RenderSlice(bench.volume, settings, picture.data());
        benchmark::DoNotOptimize(picture.data());
    }
}

// The slice at a zoom of 4, as the window draws a zoomed view.
void BM_RenderPlaneZoomed(benchmark::State& state)
{
    BenchVolume bench;
    const ViewSettings settings = Settings();
    PlaneView view = WholePlane(bench.volume, ViewPlane::Axial, 0);
    view.columns = {kSide, 100.0, kSide / 4.0};
    view.rows = {kSide, 200.0, kSide / 4.0};
    std::vector<uint8_t> picture(kPictureBytes);
    for (auto _ : state) {
        RenderPlane(bench.volume, settings.windowMin, settings.windowMax, settings.clip, view, picture.data());
        benchmark::DoNotOptimize(picture.data());
    }
}

// A coronal reformat across 64 slices of 512 x 512.
void BM_RenderPlaneCoronal(benchmark::State& state)
{
    constexpr int kDepth = 64;
    TVolume volume;
    if (!volume.Allocate(kSide, kSide, kDepth).ok())
        std::abort();
    for (int k = 0; k < kDepth; ++k)
        for (int i = 0; i < kSide * kSide; ++i)
            volume.slices[k][i] = static_cast<float>((i * 37 + k * 11) % 4096 - 1024);
    ViewSettings settings = Settings();
    settings.clip.zmax = kDepth - 1;
    const PlaneView view = WholePlane(volume, ViewPlane::Coronal, kSide / 2);
    std::vector<uint8_t> picture(kPictureBytes);
    for (auto _ : state) {
        RenderPlane(volume, settings.windowMin, settings.windowMax, settings.clip, view, picture.data());
        benchmark::DoNotOptimize(picture.data());
    }
}

// The least a renderer can do: one nearest sample, one window division and one grey byte
// written three times per pixel.
void BM_PlainWindowLoop(benchmark::State& state)
{
    BenchVolume bench;
    const float* slice = bench.volume.slices[0];
    const float lo = -1024.0f;
    const float hi = 3071.0f;
    std::vector<uint8_t> picture(kPictureBytes);
    for (auto _ : state) {
        for (int r = 0; r < kPictureSide; ++r) {
            const int sy = static_cast<int>((r + 0.5) * (kSide / 700.0));
            for (int c = 0; c < kPictureSide; ++c) {
                const int sx = static_cast<int>((c + 0.5) * (kSide / 700.0));
                float t = (slice[sy * kSide + sx] - lo) / (hi - lo);
                t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                const uint8_t grey = static_cast<uint8_t>(static_cast<int>(t * 255.0));
                uint8_t* pixel = &picture[(static_cast<size_t>(r) * kPictureSide + c) * 4];
                pixel[0] = grey;
                pixel[1] = grey;
                pixel[2] = grey;
            }
        }
        benchmark::DoNotOptimize(picture.data());
    }
}
}  // namespace

BENCHMARK(BM_RenderSlice)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderPlaneZoomed)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderPlaneCoronal)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainWindowLoop)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
