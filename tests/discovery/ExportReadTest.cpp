// Which way an export reads a series without being told: streamed (scanned, then read again
// while the export runs) when its files keep their pixels uncompressed, held in memory when
// they are compressed, so that they are decoded once. The first file's header decides.
#include "discovery/PathSeries.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/RegisterDecoders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
// Whether the export read of path held its series; fails the test when the read fails.
bool Held(const std::string& path)
{
    ExportRead read;
    SeriesCatalog catalog;
    const Status status = ReadPathForExport(read, path, "", LoadOptions(), catalog);
    EXPECT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(read.held ? read.volume.depth : static_cast<int32_t>(read.scan.images.size()), 2);
    EXPECT_EQ(read.held ? read.scan.images.size() : static_cast<size_t>(read.volume.depth), 0u);
    return read.held;
}
}  // namespace

TEST(ExportRead, UncompressedSeriesStreamAndCompressedOnesAreHeld)
{
    struct Case {
        DicomEncoding encoding;
        bool held;
    };
    const Case cases[] = {
        {DicomEncoding::ExplicitLittle, false},  {DicomEncoding::ImplicitLittle, false},
        {DicomEncoding::ExplicitBig, false},     {DicomEncoding::NoMetaHeader, false},
        {DicomEncoding::DeflatedLittle, false},  {DicomEncoding::RleLossless, true},
        {DicomEncoding::JpegLosslessSV1, true},  {DicomEncoding::JpegLsLossless, true},
        {DicomEncoding::Jpeg2000Lossless, true},
    };
    RegisterDecoders();  // as both programs do at start
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.encoding));
        TempFolder folder;
        WriteSeries(folder.path(), 4, 3, ScatteredSlices(4, 3, 2), "0.5\\0.5", 1.0, c.encoding);
        EXPECT_EQ(Held(folder.path()), c.held);
        // The same series in a tree, found by discovery, and beside a file that is no image.
        TempFolder tree;
        std::filesystem::create_directories(tree.file("a/b"));
        std::ofstream(tree.file("a/notes.txt")) << "not an image";
        WriteSeries(tree.file("a/b"), 4, 3, ScatteredSlices(4, 3, 2), "0.5\\0.5", 1.0, c.encoding);
        EXPECT_EQ(Held(tree.path()), c.held);
    }
}
