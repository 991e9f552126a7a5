// A run of volumes exported into one NIfTI file a volume at a time: the one in hand written from
// memory in its place and let go once, every other read from its files, a volume that cannot
// be read ending the export.
#include "stream/VolumeRunExport.h"

#include "discovery/DiscoverSeries.h"
#include "export/VolumeSliceSource.h"
#include "series/LoadSeries.h"
#include "tests/support/DiscoveryFixture.h"
#include "tests/support/Files.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VolumeFixture.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kVolumes = 3;
constexpr int kSlices = 2;
constexpr int kSide = 4;
constexpr size_t kHeaderBytes = 352;

// Volume v (from 1): Acquisition Number v, slice k holding 10 v + k, 1.5 s after the one before.
void WriteRun(const std::string& folder)
{
    for (int volume = 1; volume <= kVolumes; ++volume) {
        SeriesToWrite run;
        run.uid = "1.2.826.0.1.88";
        run.count = kSlices;
        run.size = kSide;
        run.first = 10 * volume;
        run.acquisition = volume;
        run.extra = {{0x0018, 0x0080, "1500"}};
        WriteDiscoverySeries(folder, run, [volume](int k) {
            return "v" + std::to_string(volume) + "_" + std::to_string(k) + ".dcm";
        });
    }
}

// The file's samples (unsigned 16-bit, as the series stores them), volume after volume.
std::vector<uint16_t> Samples(const std::string& path)
{
    const std::string bytes = FileText(path);
    std::vector<uint16_t> samples(bytes.size() > kHeaderBytes ? (bytes.size() - kHeaderBytes) / 2 : 0);
    std::memcpy(samples.data(), bytes.data() + kHeaderBytes, samples.size() * 2);
    return samples;
}

// The samples of a volume whose slice k holds first + k.
std::vector<uint16_t> VolumeSamples(int first)
{
    std::vector<uint16_t> samples;
    for (int k = 0; k < kSlices; ++k)
        samples.insert(samples.end(), kSide * kSide, static_cast<uint16_t>(first + k));
    return samples;
}

struct VolumeRunExportTest : ::testing::Test {
    void SetUp() override
    {
        WriteRun(folder.path());
        catalog = DiscoverSeries(folder.path());
        ASSERT_EQ(catalog.series.size(), 1u);
        ASSERT_EQ(catalog.series[0].volumeCount(), kVolumes);
    }

    // The plan of every volume of the run, on the grid of loaded (a volume of it) as it is.
    PlannedExport PlanWholeRun(const TVolume& loaded, const std::string& path) const
    {
        const PlannedGrid grid = PlanExportGrid(GeometryOf(loaded), std::nullopt, loaded.attributes);
        EXPECT_TRUE(grid.status.ok()) << grid.status.message();
        ExportChoices choices;
        choices.out = path;
        ChooseWholeRun(choices, catalog.series[0]);
        return PlanExport(grid.grid, loaded.attributes, choices);
    }

    const DiscoveredSeries& run() const { return catalog.series[0]; }

    TempFolder folder;
    TempFolder out;
    SeriesCatalog catalog;
};
}  // namespace

TEST_F(VolumeRunExportTest, TheRunsChoicesAreItsCountTimeAndNoGradientsWithoutDiffusion)
{
    ExportChoices choices;
    ChooseWholeRun(choices, run());
    EXPECT_EQ(choices.volumes, kVolumes);
    EXPECT_EQ(choices.volumeSeconds, 1.5);
    EXPECT_TRUE(choices.gradients.empty());
}

// The volume in hand, whichever it is, is written in its place from its source (which here
// holds other values than its files), and let go once; the others come from their files,
// held or scanned alike, each with its load's lines.
TEST_F(VolumeRunExportTest, TheVolumeInHandIsWrittenInItsPlaceAndLetGoOnce)
{
    for (const bool stream : {false, true}) {
        for (int inHand = 1; inHand <= kVolumes; ++inHand) {
            SCOPED_TRACE(std::to_string(inHand) + (stream ? " streamed" : " held"));
            TVolume shown;
            {
                StderrCapture quiet;
                ASSERT_TRUE(LoadSeries(shown, run().files(inHand - 1), LoadOptions()).ok());
            }
            for (int z = 0; z < shown.depth; ++z)
                std::fill(shown.slices[z], shown.slices[z] + kSide * kSide, 70.0f + z);
            const std::string path = out.file("run.nii");
            const PlannedExport planned = PlanWholeRun(shown, path);
            ASSERT_TRUE(planned.status.ok()) << planned.status.message();
            EXPECT_EQ(planned.plan.volumes, kVolumes);
            VolumeSliceSource source(shown);
            int released = 0;
            const VolumeInHand held{inHand, &source, [&] { ++released; }};
            StderrCapture console;
            const Status exported = ExportRunVolumes(run(), LoadOptions(), stream, planned, ExportRun(), held);
            ASSERT_TRUE(exported.ok()) << exported.message();
            EXPECT_EQ(released, 1);
            const std::string text = console.text();
            int reads = 0;
            for (size_t at = text.find("resolution 4 4 2\n"); at != std::string::npos;
                 at = text.find("resolution 4 4 2\n", at + 1))
                ++reads;
            EXPECT_EQ(reads, kVolumes - 1);
            std::vector<uint16_t> expected;
            for (int volume = 1; volume <= kVolumes; ++volume) {
                const std::vector<uint16_t> samples = VolumeSamples(volume == inHand ? 70 : 10 * volume);
                expected.insert(expected.end(), samples.begin(), samples.end());
            }
            EXPECT_EQ(Samples(path), expected);
        }
    }
}

// A volume that lacks an image ends the export with its refusal, printed once, and leaves no
// file; the volume in hand is let go all the same when it came first.
TEST_F(VolumeRunExportTest, AVolumeThatCannotBeReadEndsTheExport)
{
    ASSERT_EQ(std::remove(folder.file("v3_1.dcm").c_str()), 0);
    catalog = DiscoverSeries(folder.path());
    ASSERT_EQ(catalog.series.size(), 1u);
    const std::string why =
        "cannot load the series: volume 3 of 3 holds 1 images where volume 1 holds 2 (its first file: v3_0.dcm)";
    ExportRead refused;
    const Status chosen = ReadRunVolume(refused, run(), 3, LoadOptions(), true);
    EXPECT_EQ(chosen.code(), StatusCode::Refused);
    EXPECT_EQ(chosen.message(), why);
    EXPECT_FALSE(chosen.printed());

    TVolume first;
    {
        StderrCapture quiet;
        ASSERT_TRUE(LoadSeries(first, run().files(0), LoadOptions()).ok());
    }
    const std::string path = out.file("run.nii");
    const PlannedExport planned = PlanWholeRun(first, path);
    VolumeSliceSource source(first);
    int released = 0;
    StderrCapture console;
    const Status exported =
        ExportRunVolumes(run(), LoadOptions(), false, planned, ExportRun(), VolumeInHand{1, &source, [&] { ++released; }});
    EXPECT_EQ(exported.message(), why);
    EXPECT_EQ(released, 1);
    const std::string text = console.text();
    EXPECT_EQ(text.substr(text.size() - why.size() - 1), why + "\n");
    EXPECT_EQ(text.find(why), text.rfind(why));
    EXPECT_FALSE(PathExists(path));
}
