#include "stream/ScannedSliceSource.h"

#include "export/ExportGeometry.h"
#include "export/ExportVolume.h"
#include "series/SeriesScan.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "work/WorkerCount.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {
struct ScannedSliceSourceTest : ::testing::Test {
    TempFolder out;
    SeriesScan scan;

    // Writes a series of depth slices of 6 x 4 values into folder and scans it.
    void Scan(const std::string& folder, int depth)
    {
        WriteSeries(folder, 6, 4, ScatteredSlices(6, 4, depth), "0.5\\0.5", 2.0);
        StderrCapture quiet;
        ASSERT_TRUE(ScanSeries(scan, folder, LoadOptions()).ok());
    }

    AxisCounts FullResolution() const
    {
        const ClipBox box = WholeClipBox(scan.geometry.counts);
        AxisCounts counts;
        EXPECT_TRUE(FullResolutionCounts(ScannedSliceSource(scan).geometry(), box, counts).ok());
        return counts;
    }
};
}  // namespace

TEST_F(ScannedSliceSourceTest, AFileChangedSinceTheScanFailsTheExportAndLeavesNoFile)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
    };
    const Case cases[] = {
        {"other values", [](const std::string& path) {
             DicomSliceFields fields;
             fields.columns = 6;
             fields.rows = 4;
             fields.pixels.assign(24, 77);
             fields.pixelSpacing = "0.5\\0.5";
             ASSERT_TRUE(WriteDicomSlice(path, fields).ok());
         }},
        {"another size", [](const std::string& path) { DeclareSize(path, 4, 6); }},
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder series;
        Scan(series.path(), 5);
        const std::string changed = series.file("4.dcm");
        c.change(changed);
        ScannedSliceSource source(scan);
        const ClipBox whole = WholeClipBox({6, 4, 5});
        const std::string path = out.file("changed.traw3D_ss");
        StderrCapture console;
        const Status exported = ExportVolume(source, whole, FullResolution(), false, path);
        const std::string message = "cannot export: " + changed + " has changed since the series was read";
        EXPECT_EQ(exported.code(), StatusCode::Failed);
        EXPECT_EQ(exported.message(), message);
        const std::string text = console.text();
        EXPECT_EQ(text.substr(text.size() - message.size() - 1), message + "\n");
        EXPECT_FALSE(PathExists(path));
    }
}

TEST_F(ScannedSliceSourceTest, HoldsOnlyTheSlicesOfTheOutputSlicesInFlight)
{
    TempFolder series;
    Scan(series.path(), 40);
    ScannedSliceSource source(scan);
    StderrCapture quiet;
    ASSERT_TRUE(ExportVolume(source, WholeClipBox({6, 4, 40}), FullResolution(), true, out.file("v.traw3D_ss")).ok());
    // The pipeline has at most two output slices per worker and two more in flight, each
    // between two source slices.
    EXPECT_LE(source.buffersTaken(), 2 * (2 * CoreCount() + 2));
    EXPECT_LT(source.buffersTaken(), 40);
}
