// A series loaded to be handed on whole: a run of volumes lies in one block, volume after
// volume, each loaded as it loads alone.
#include "discovery/WholeSeries.h"
#include "tests/discovery/LoadedSeries.h"
#include "tests/support/DiscoveryFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int kVolumes = 3;
constexpr int kSlices = 4;

// Volume v (from 1): Acquisition Number v, its slice k holding 10 v + k everywhere; extra
// written into volume 2's files.
void WriteRun(const std::string& folder, const std::vector<ExtraAttribute>& extra = {})
{
    for (int run = 1; run <= kVolumes; ++run) {
        SeriesToWrite volume{"1.2.826.0.1.31", "bold", kSlices, 4, 10 * run};
        volume.acquisition = run;
        if (run == 2)
            volume.extra = extra;
        WriteDiscoverySeries(folder, volume,
                             [run](int k) { return "run" + std::to_string(run) + "_" + std::to_string(k) + ".dcm"; });
    }
}

struct Whole {
    Status status;
    std::string console;
    WholeSeries series;
};

Whole LoadWhole(const std::string& path, int32_t volume = 0)
{
    LoadOptions options;
    options.volume = volume;
    SeriesCatalog catalog;
    StderrCapture console;
    Whole whole;
    whole.status = LoadWholeSeries(whole.series, path, "", options, catalog);
    whole.console = console.text();
    return whole;
}
}  // namespace

TEST(WholeSeries, ARunLiesInOneBlockVolumeAfterVolumeEachLoadedAsAlone)
{
    TempFolder folder;
    WriteRun(folder.path());
    Whole whole = LoadWhole(folder.path());
    ASSERT_TRUE(whole.status.ok()) << whole.status.message();
    const WholeSeries& run = whole.series;
    ASSERT_EQ(run.volumes.size(), static_cast<size_t>(kVolumes));
    ASSERT_NE(run.block, nullptr);
    EXPECT_EQ(run.block->count(), kVolumes * kSlices);
    EXPECT_EQ(run.block->values(), 16);
    std::string console;
    for (int v = 0; v < kVolumes; ++v) {
        const LoadedSeries alone = LoadSeriesAt(folder.path(), "", false, v + 1);
        ASSERT_TRUE(alone.status.ok()) << alone.status.message();
        console += alone.console;
        const TVolume& volume = *run.volumes[static_cast<size_t>(v)];
        ASSERT_EQ(volume.depth, kSlices);
        for (int k = 0; k < kSlices; ++k) {
            EXPECT_EQ(volume.slices[k], run.block->slice(v * kSlices + k)) << v << " " << k;
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(run.block->slice(v * kSlices + k)[i], alone.values[static_cast<size_t>(k * 16 + i)]);
        }
        EXPECT_EQ(run.block->slice(v * kSlices)[0], static_cast<float>(10 * (v + 1)));
    }
    EXPECT_EQ(whole.console, console);
    // The first volume's slices' headers, in its load's order.
    ASSERT_EQ(run.headers.size(), static_cast<size_t>(kSlices));
    for (int k = 0; k < kSlices; ++k) {
        const ImageHeader* header = run.headers[static_cast<size_t>(k)].header.get();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->acquisitionNumber, 1);
        EXPECT_EQ(header->imagePosition[2], 2.0 * k);
    }
    EXPECT_TRUE(run.gradients.empty());

    // One volume of it, or a series of one volume, is its own block.
    Whole one = LoadWhole(folder.path(), 2);
    ASSERT_TRUE(one.status.ok()) << one.status.message();
    ASSERT_EQ(one.series.volumes.size(), 1u);
    EXPECT_EQ(one.series.block, one.series.volumes.front()->slices.heldBlock());
    EXPECT_EQ(one.series.block->slice(0)[0], 20.0f);
    EXPECT_EQ(one.series.headers.size(), static_cast<size_t>(kSlices));
}

// Refused with the load's own line, nothing kept: a volume that lacks an image (before any is
// read), one whose pitches are not the first's, a volume that is not there.
TEST(WholeSeries, RefusesARunItCannotHoldAsOneArray)
{
    struct Case {
        const char* name;
        std::vector<ExtraAttribute> extra;
        const char* removed;
        int32_t volume;
        StatusCode code;
        std::string message;
    };
    const Case cases[] = {
        {"a volume missing an image", {}, "run2_3.dcm", 0, StatusCode::Refused,
         "cannot load the series: volume 2 of 3 holds 3 images where volume 1 holds 4 (its first file: run2_0.dcm)"},
        {"another pitch", {{0x0028, 0x0030, "0.7\\0.7"}}, nullptr, 0, StatusCode::Refused,
         "cannot load the series: volume 2 has another grid than volume 1"},
        {"no such volume", {}, nullptr, 4, StatusCode::SeveralVolumes, "no volume 4 among the 3 of series 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteRun(folder.path(), c.extra);
        if (c.removed != nullptr)
            ASSERT_EQ(std::remove(folder.file(c.removed).c_str()), 0);
        const Whole whole = LoadWhole(folder.path(), c.volume);
        EXPECT_EQ(whole.status.code(), c.code);
        EXPECT_EQ(whole.status.message(), c.message);
        EXPECT_TRUE(whole.series.volumes.empty());
        EXPECT_EQ(whole.series.block, nullptr);
        if (c.removed != nullptr)
            EXPECT_EQ(whole.console, "");
    }
}
