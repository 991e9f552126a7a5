/*
 * Checks TDicomSlice against small slices written into a temporary folder: fields and pixel values
 * are compared exactly, and so is the text the reader prints to stderr. The tests follow one path:
 * describe a slice with DicomSliceFields, write it, construct the reader, then call ReadPixels on
 * a buffer the test has filled beforehand. Opening and converting are separate steps, so a file
 * can open well and still have its pixels refused. The last test covers the writer itself when the
 * disk refuses more data.
 */
#include "dicom/TDicomSlice.h"
#include "DicomSliceWriter.h"
#include "tests/support/Files.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/SliceRead.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {
// Two pixels whose value depends on sign and byte order. 0xFFFF is -1 signed and 65535 unsigned;
// 0x8000 is -32768 signed and 32768 unsigned. With its bytes swapped 0x8000 would be 0x0080, which
// is 128, so a wrong byte order shows in the second pixel while the first stays the same.
DicomSliceFields TwoWordFields(int pixelRepresentation, DicomEncoding encoding)
{
    DicomSliceFields fields;
    fields.columns = 2;
    fields.rows = 1;
    fields.pixelRepresentation = pixelRepresentation;
    fields.pixels = {0xFFFF, 0x8000};
    fields.encoding = encoding;
    return fields;
}

// The test name's part for an encoding.
std::string EncodingName(DicomEncoding encoding)
{
    switch (encoding) {
    case DicomEncoding::ExplicitLittle:
        return "ExplicitLittle";
    case DicomEncoding::ImplicitLittle:
        return "ImplicitLittle";
    case DicomEncoding::ExplicitBig:
        return "ExplicitBig";
    case DicomEncoding::NoMetaHeader:
        return "NoMetaHeader";
    default:
        break;
    }
    // Reached by encodings outside the list above, such as JpegXl. Two of those in one suite would
    // get the same test name, which gtest does not allow.
    return "Unknown";
}
}  // namespace

// How gtest and CTest show the parameter; found by argument-dependent lookup, so outside the
// unnamed namespace.
static void PrintTo(DicomEncoding encoding, std::ostream* stream)
{
    *stream << EncodingName(encoding);
}

class DicomSliceEncodingTest : public ::testing::TestWithParam<DicomEncoding> {};

TEST_P(DicomSliceEncodingTest, ConvertsSignedAndUnsignedWordsExactly)
{
    TempFolder folder;
    WriteSlice(folder.path(), "s.dcm", TwoWordFields(1, GetParam()));
    WriteSlice(folder.path(), "u.dcm", TwoWordFields(0, GetParam()));

    // Capturing starts before the slices are constructed, so a line printed while opening fails
    // the test as much as one printed by ReadPixels.
    StderrCapture console;
    const TDicomSlice signedSlice(folder.file("s.dcm"));
    const TDicomSlice unsignedSlice(folder.file("u.dcm"));
    float signedValues[2] = {};
    float unsignedValues[2] = {};
    EXPECT_TRUE(signedSlice.ReadPixels(signedValues));
    EXPECT_TRUE(unsignedSlice.ReadPixels(unsignedValues));
    EXPECT_EQ(console.text(), "");

    EXPECT_EQ(signedValues[0], -1.0f);
    EXPECT_EQ(signedValues[1], -32768.0f);
    EXPECT_EQ(unsignedValues[0], 65535.0f);
    EXPECT_EQ(unsignedValues[1], 32768.0f);
    EXPECT_EQ(signedSlice.columns, 2);
    EXPECT_EQ(signedSlice.rows, 1);
    EXPECT_EQ(signedSlice.bitsAllocated, 16);
    EXPECT_EQ(signedSlice.samplesPerPixel, 1);
    EXPECT_EQ(signedSlice.pixelRepresentation, 1);
}

// The last argument names the tests by encoding; without it gtest would number them. Names may
// hold letters, digits and underscores, and must differ within the suite.
INSTANTIATE_TEST_SUITE_P(Encodings, DicomSliceEncodingTest,
                         ::testing::Values(DicomEncoding::ExplicitLittle, DicomEncoding::ImplicitLittle,
                                           DicomEncoding::ExplicitBig, DicomEncoding::NoMetaHeader),
                         [](const ::testing::TestParamInfo<DicomEncoding>& info) { return EncodingName(info.param); });

// Rescale Slope 2 and Rescale Intercept -1024 would turn the stored 100 into 100 * 2 - 1024 =
// -824. The reader must give 100, so whoever needs rescaled values has to apply the two attributes
// after reading.
TEST(DicomSlice, IgnoresRescaleAndReadsFramesSpacingAndPosition)
{
    TempFolder folder;
    DicomSliceFields rescaled;
    rescaled.columns = 1;
    rescaled.rows = 1;
    rescaled.pixels = {100};
    rescaled.numberOfFrames = 1;
    rescaled.pixelSpacing = "0.5\\0.7";
    rescaled.imagePosition = "1.5\\-2\\-100";
    rescaled.extra = {{0x0028, 0x1053, "2"}, {0x0028, 0x1052, "-1024"}};
    WriteSlice(folder.path(), "rescaled.dcm", rescaled);

    DicomSliceFields bare;
    bare.columns = 1;
    bare.rows = 1;
    bare.pixelSpacing = "0.5";
    WriteSlice(folder.path(), "bare.dcm", bare);

    DicomSliceFields noSpacing;
    noSpacing.columns = 1;
    noSpacing.rows = 1;
    WriteSlice(folder.path(), "nospacing.dcm", noSpacing);

    const TDicomSlice first(folder.file("rescaled.dcm"));
    float value = 0.0f;
    ASSERT_TRUE(first.ReadPixels(&value));
    EXPECT_EQ(value, 100.0f);
    EXPECT_EQ(first.numberOfFrames, 1);
    EXPECT_EQ(first.pixelSpacing[0], 0.5);
    EXPECT_EQ(first.pixelSpacing[1], 0.7);
    EXPECT_EQ(first.imagePosition[0], 1.5);
    EXPECT_EQ(first.imagePosition[1], -2.0);
    EXPECT_EQ(first.imagePosition[2], -100.0);

    // Absent values read differently by type: Number of Frames becomes 0, while a missing spacing
    // or position coordinate becomes -1. A single Pixel Spacing value fills the first entry and is
    // not copied to the second, so 0.5 reads as 0.5 and -1.
    const TDicomSlice second(folder.file("bare.dcm"));
    EXPECT_EQ(second.numberOfFrames, 0);
    EXPECT_EQ(second.pixelSpacing[0], 0.5);
    EXPECT_EQ(second.pixelSpacing[1], -1.0);
    for (double coordinate : second.imagePosition)
        EXPECT_EQ(coordinate, -1.0);

    const TDicomSlice third(folder.file("nospacing.dcm"));
    EXPECT_EQ(third.pixelSpacing[0], -1.0);
    EXPECT_EQ(third.pixelSpacing[1], -1.0);
}

TEST(DicomSlice, NamesACodeStringThatIsNotAnInteger)
{
    TempFolder folder;
    DicomSliceFields lossy;
    lossy.extra = {{0x0028, 0x2110, "00"}};
    WriteSlice(folder.path(), "lossy.dcm", lossy);
    WriteSlice(folder.path(), "plain.dcm", DicomSliceFields());

    StderrCapture lossyConsole;
    { const TDicomSlice slice(folder.file("lossy.dcm")); }
    // The text is compared whole: the line names the attribute and ends without a newline. The
    // plain slice below shows that nothing is printed when the attribute is absent.
    EXPECT_EQ(lossyConsole.text(), "LossyImageCompression is not integer value");

    StderrCapture plainConsole;
    { const TDicomSlice slice(folder.file("plain.dcm")); }
    EXPECT_EQ(plainConsole.text(), "");
}

TEST(DicomSlice, UnreadableFilesAreReportedAndLeaveEveryFieldZero)
{
    TempFolder folder;
    std::ofstream(folder.file("text.dcm")) << "this is not a DICOM file at all\n";
    WriteSlice(folder.path(), "whole.dcm", TwoWordFields(1, DicomEncoding::ExplicitLittle));
    std::ifstream whole(folder.file("whole.dcm"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // The first 200 bytes hold the 128-byte preamble and the DICM mark, so this file starts like a
    // real one and breaks off later. The temporary stream is closed at the end of the statement,
    // before the reader opens the file. The whole file must be at least 200 bytes long.
    std::ofstream(folder.file("cut.dcm"), std::ios::binary).write(bytes.data(), 200);

    for (const char* name : {"missing.dcm", "text.dcm", "cut.dcm"}) {
        SCOPED_TRACE(name);
        StderrCapture console;
        const TDicomSlice slice(folder.file(name));
        float untouched = 42.0f;
        EXPECT_FALSE(slice.ReadPixels(&untouched));
        EXPECT_EQ(untouched, 42.0f);
        EXPECT_EQ(slice.dataset, nullptr);
        EXPECT_EQ(slice.columns, 0);
        // An unopened file leaves 0 here, where an opened file without the attribute gives -1, so
        // the two cases can be told apart.
        EXPECT_EQ(slice.pixelSpacing[0], 0.0);
        EXPECT_EQ(slice.imagePosition[2], 0.0);
        EXPECT_EQ(WithoutToolkitLog(console.text()), "cannot open the file!!!fails to open the file");
    }
}

TEST(DicomSlice, RefusesPixelDataItCannotConvert)
{
    struct Case {
        const char* name;
        DicomSliceFields fields;
        const char* console;
    };
    DicomSliceFields thirtyTwoBit;
    thirtyTwoBit.bitsAllocated = 32;
    DicomSliceFields noPixels;
    noPixels.writePixelData = false;
    DicomSliceFields shortPixels;
    shortPixels.pixels = {1, 2, 3};  // 4 x 4 needs 16 words
    DicomSliceFields compressed;
    compressed.encoding = DicomEncoding::JpegXl;
    const Case cases[] = {
        {"32 bits allocated", thirtyTwoBit, "this file type is not implemeted yet\n"},
        {"no pixel data", noPixels, "no uncompressed 16-bit pixel data in this file\n"},
        {"short pixel data", shortPixels, "pixel data holds 3 words, 16 needed\n"},
        {"pixel data in an unknown syntax", compressed,
         "cannot decode the pixel data (1.2.840.10008.1.2.4.110): unknown transfer syntax\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteSlice(folder.path(), "x.dcm", c.fields);
        const SliceRead read = ReadSlice(folder.file("x.dcm"), 16);
        // The file must open, which puts the refusal in the pixel conversion and not in the
        // loading. The 16 values are the 4 x 4 default image, and they must all keep their 42, so
        // a refusal may not come after a partial conversion.
        ASSERT_TRUE(read.opened);
        EXPECT_FALSE(read.read);
        EXPECT_EQ(WithoutToolkitLog(read.console), c.console);
        EXPECT_EQ(read.values, std::vector<float>(16, 42.0f));
    }
}

// Without Columns the image has 0 pixels whatever Rows says, so ReadPixels succeeds and writes
// nothing, although the file does hold pixel words. Success therefore doesn't prove that the
// buffer was filled.
TEST(DicomSlice, MissingColumnsReadsAsZeroAndConvertsNothing)
{
    TempFolder folder;
    DicomSliceFields fields;
    fields.columns.reset();
    fields.pixels = {7, 7, 7, 7};
    WriteSlice(folder.path(), "x.dcm", fields);
    const TDicomSlice slice(folder.file("x.dcm"));
    EXPECT_EQ(slice.columns, 0);
    float untouched = 42.0f;
    EXPECT_TRUE(slice.ReadPixels(&untouched));
    EXPECT_EQ(untouched, 42.0f);
}

// The slice writer (fixtures, the demo series) on a full disk: it fails, and neither a
// truncated slice nor a temporary is left; an old slice of that name stays whole.
TEST(DicomSliceWriter, AFailedWriteLeavesTheOldFileAndNothingElse)
{
    TempFolder folder;
    const std::string path = folder.file("1.dcm");
    ASSERT_TRUE(WriteDicomSlice(path, TwoWordFields(1, DicomEncoding::ExplicitLittle)).ok());
    const std::string old = FileText(path);
    DicomSliceFields large = TwoWordFields(1, DicomEncoding::ExplicitLittle);
    large.columns = 64;
    large.rows = 64;
    large.pixels.assign(64 * 64, 7);
    {
        // The large slice needs 64 * 64 * 2 = 8192 bytes for its pixels alone, far past this
        // limit, while the 100 spare bytes let the write begin. The limit ends with the enclosing
        // block.
        const FileSizeLimit limit(old.size() + 100);
        ASSERT_TRUE(limit.applied());
        EXPECT_FALSE(WriteDicomSlice(path, large).ok());
    }
    EXPECT_EQ(FileText(path), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"1.dcm"});
    // The same fields go through once the limit is gone, so the failure above came from the limit
    // and not from the slice.
    ASSERT_TRUE(WriteDicomSlice(path, large).ok());
    EXPECT_GT(FileText(path).size(), old.size());
}
