#include "series/LoadSeries.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/RegisterDecoders.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
const char kDifferentResolution[] = "Format Error, one or some dicom file(s) have a different resolution";

// Writes count - 1 further slices of columns x rows values after the first, each holding one
// word: only the first file's pixel data is checked against its size.
void WriteShortSlices(const std::string& folder, int from, int to, int columns, int rows)
{
    for (int k = from; k <= to; ++k) {
        DicomSliceFields fields;
        fields.columns = columns;
        fields.rows = rows;
        fields.pixels = {1};
        WriteSlice(folder, std::to_string(k) + ".dcm", fields);
    }
}
}  // namespace

TEST(LoadSizeCheck, ARefusedSeriesPrintsTheLinesOfTheFilesBeforeTheRefusedOne)
{
    // Today's lines up to the refused file, its opening text included, then nothing.
    TempFolder folder;
    WriteSeries(folder.path(), 2, 2, std::vector<std::vector<int16_t>>(4, {1, 2, 3, 4}));
    DicomSliceFields shortPixels;
    shortPixels.columns = 2;
    shortPixels.rows = 2;
    shortPixels.pixels = {9};
    WriteSlice(folder.path(), "2.dcm", shortPixels);
    DicomSliceFields wide;
    wide.columns = 3;
    wide.rows = 2;
    wide.extra = {{0x0028, 0x2110, "00"}};
    WriteSlice(folder.path(), "4.dcm", wide);

    TVolume volume;
    StderrCapture console;
    const Status loaded = LoadSeries(volume, folder.path());
    EXPECT_EQ(loaded.code(), StatusCode::Refused);
    EXPECT_EQ(loaded.message(), kDifferentResolution);
    EXPECT_EQ(console.text(), "resolution 2 2 4\n[0/4]done...pixel data holds 1 words, 4 needed\n"
                              "LossyImageCompression is not integer value");
    EXPECT_EQ(volume.depth, 0);
    EXPECT_EQ(volume.pitchZ, 1.0);  // taken from the second file, as a load that read it did
}

// The files before the refused one are read for their lines only: the progress tells of the
// header pass and of no slice read, so that a view does not count slices of a refused series.
TEST(LoadSizeCheck, ARefusedSeriesTellsTheProgressOfNoSliceRead)
{
    TempFolder folder;
    WriteSeries(folder.path(), 2, 2, std::vector<std::vector<int16_t>>(6, {1, 2, 3, 4}));
    DicomSliceFields wide;
    wide.columns = 3;
    wide.rows = 2;
    WriteSlice(folder.path(), "4.dcm", wide);
    std::vector<std::pair<int64_t, int64_t>> reports;
    Progress progress;
    progress.report = [&reports](int64_t done, int64_t total) { reports.emplace_back(done, total); };
    TVolume volume;
    StderrCapture console;
    EXPECT_EQ(LoadSeries(volume, folder.path(), progress).code(), StatusCode::Refused);
    EXPECT_EQ(console.text().substr(0, 29), "resolution 2 2 6\n[0/6]done...");
    EXPECT_EQ(reports, (std::vector<std::pair<int64_t, int64_t>>{{0, 6}}));
}

TEST(LoadSizeCheck, AFirstFileInATransferSyntaxDcmtkDoesNotKnowIsRefusedBeforeMemory)
{
    // DCMTK reads its Pixel Data as best it can, and no length can be trusted.
    RegisterDecoders();
    TempFolder folder;
    DicomSliceFields jpegXl;
    jpegXl.encoding = DicomEncoding::JpegXl;
    WriteSlice(folder.path(), "1.dcm", jpegXl);
    WriteSlice(folder.path(), "2.dcm", jpegXl);
    TVolume volume;
    StderrCapture console;
    const Status loaded = LoadSeries(volume, folder.path());
    EXPECT_EQ(loaded.code(), StatusCode::Unreadable);
    EXPECT_EQ(loaded.message(), "cannot load the series: the first file, 1.dcm, declares 4 x 4 values, but its pixel "
                                "data is in a transfer syntax that cannot be read (1.2.840.10008.1.2.4.110)");
    EXPECT_EQ(WithoutToolkitLog(console.text()), "resolution 4 4 2\n");
    EXPECT_EQ(volume.depth, 0);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
// Runs in a child process with a 4 GiB address space; exits 0 when the load ended with code
// and message and left the volume empty.
void LoadWithLittleMemory(const std::string& folder, StatusCode code, const std::string& message)
{
    RegisterDecoders();
    LimitAddressSpace();
    TVolume volume;
    const Status loaded = LoadSeries(volume, folder);
    const bool told = loaded.code() == code && loaded.message() == message && volume.depth == 0;
    if (!told)
        std::fprintf(stderr, "\nended with: %s\n", loaded.message().c_str());
    std::exit(told ? 0 : 1);
}
}  // namespace

TEST(LoadSizeCheck, ASeriesOfMixedSizesIsRefusedBeforeItsMemoryIsTaken)
{
    // 300 slices of 2048 x 2048 floats would take 4.8 GB: more than the child may have.
    TempFolder folder;
    DicomSliceFields large;
    large.columns = 2048;
    large.rows = 2048;
    WriteSlice(folder.path(), "1.dcm", large);
    WriteShortSlices(folder.path(), 2, 300, 4, 4);
    EXPECT_EXIT(LoadWithLittleMemory(folder.path(), StatusCode::Refused, kDifferentResolution),
                ::testing::ExitedWithCode(0), "^resolution 2048 2048 300\n\\[0/300\\]done\\.\\.\\.$");
}

TEST(LoadSizeCheck, AFirstFileWhosePixelDataCannotHoldItsSizeIsRefusedBeforeMemory)
{
    // 30000 x 30000 floats are 3.6 GB a slice; the files hold a few KB.
    struct Case {
        const char* name;
        DicomSliceFields first;
        bool compressed;
        const char* reason;
    };
    DicomSliceFields eightKilobytes;
    eightKilobytes.pixels = std::vector<uint16_t>(4096, 1);
    DicomSliceFields noPixelData;
    noPixelData.writePixelData = false;
    DicomSliceFields smallFrame;
    smallFrame.encoding = DicomEncoding::JpegLosslessSV1;
    // A JPEG 2000 stream of a 4 x 4 image whose image size says 30000 x 30000.
    DicomSliceFields tinyJpeg2000;
    tinyJpeg2000.encoding = DicomEncoding::Jpeg2000Lossless;
    size_t tinyBytes = 0;
    tinyJpeg2000.editStream = [&tinyBytes](std::vector<uint8_t>& stream) {
        const uint8_t size[8] = {0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30};  // Xsiz, Ysiz: 30000
        std::copy(size, size + 8, stream.begin() + 8);
        tinyBytes = stream.size();
    };
    const Case cases[] = {
        {"8 KB of words", eightKilobytes, false, "its pixel data holds 8192 bytes, 1800000000 needed"},
        {"no pixel data", noPixelData, false, "it has no pixel data"},
        {"a JPEG frame of 4 x 4", smallFrame, true,
         "its pixel data (JPEG Lossless, Non-hierarchical, 1st Order Prediction) cannot hold them: "
         "the stream holds 4 x 4 samples, 30000 x 30000 expected"},
    };
    WriteSlice(TempFolder().path(), "sized.dcm", tinyJpeg2000);  // to learn its stream's length
    const size_t fragmentBytes = (tinyBytes + 1) / 2 * 2;         // a fragment's length is even
    const std::string tinyReason = "its pixel data (JPEG 2000 (Lossless only)) cannot hold them: a stream of " +
                                   std::to_string(fragmentBytes) +
                                   " bytes cannot hold 30000 x 30000 samples (at least 219727 bytes)";
    const Case tiny = {"a JPEG 2000 stream of a few bytes", tinyJpeg2000, true, tinyReason.c_str()};
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(tiny);
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        DicomSliceFields first = c.first;
        if (!c.compressed) {
            first.columns = 30000;
            first.rows = 30000;
        }
        WriteSlice(folder.path(), "1.dcm", first);
        if (c.compressed)
            DeclareSize(folder.file("1.dcm"), 30000, 30000);
        WriteShortSlices(folder.path(), 2, 3, 30000, 30000);
        const std::string message =
            std::string("cannot load the series: the first file, 1.dcm, declares 30000 x 30000 values, but ") + c.reason;
        EXPECT_EXIT(LoadWithLittleMemory(folder.path(), StatusCode::Unreadable, message),
                    ::testing::ExitedWithCode(0), "^resolution 30000 30000 3\n$");
    }
}
#endif
