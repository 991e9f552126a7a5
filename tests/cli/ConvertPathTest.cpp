// Which path convert takes without --stream: streamed for series kept uncompressed, held in
// memory for compressed ones.
#include "discovery/ConvertPath.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// Asks StreamsByDefault about one small series per encoding. DeflatedLittle counts as uncompressed
// here: deflate packs the data set as a whole, while RLE and the JPEG family compress the pixel
// data frame by frame.
TEST(ConvertPath, UncompressedSeriesStreamAndCompressedOnesAreHeld)
{
    struct Case {
        DicomEncoding encoding;
        bool streams;
    };
    const Case cases[] = {
        {DicomEncoding::ExplicitLittle, true},   {DicomEncoding::ImplicitLittle, true},
        {DicomEncoding::ExplicitBig, true},      {DicomEncoding::NoMetaHeader, true},
        {DicomEncoding::DeflatedLittle, true},   {DicomEncoding::RleLossless, false},
        {DicomEncoding::JpegLosslessSV1, false}, {DicomEncoding::JpegLsLossless, false},
        {DicomEncoding::Jpeg2000Lossless, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.encoding));
        TempFolder folder;
        WriteSeries(folder.path(), 4, 3, ScatteredSlices(4, 3, 2), "0.5\\0.5", 1.0, c.encoding);
        EXPECT_EQ(StreamsByDefault(folder.path()), c.streams);
        // A path may name one file of the series instead of its folder, and the answer must be the
        // same.
        EXPECT_EQ(StreamsByDefault(folder.file("1.dcm")), c.streams);
    }
}

TEST(ConvertPath, TheFirstImageFileUnderATreeDecides)
{
    TempFolder tree;
    std::filesystem::create_directories(tree.file("a/b"));
    std::ofstream(tree.file("a/notes.txt")) << "not an image";
    std::ofstream(tree.file("a/.hidden")) << "not an image";
    // With no image to be found the answer is to stream, as it is for the missing path below.
    EXPECT_TRUE(StreamsByDefault(tree.path()));
    WriteSeries(tree.file("a/b"), 4, 3, ScatteredSlices(4, 3, 2), "0.5\\0.5", 1.0, DicomEncoding::RleLossless);
    // RLE files two folders down turn the answer, so the search descends and passes over notes.txt
    // and .hidden.
    EXPECT_FALSE(StreamsByDefault(tree.path()));
    EXPECT_TRUE(StreamsByDefault(tree.file("missing")));
}
