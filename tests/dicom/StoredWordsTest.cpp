#include "dicom/ConvertSamples.h"
#include "dicom/LocateStoredWords.h"
#include "dicom/PositionedFileStream.h"
#include "dicom/TDicomSlice.h"
#include "DicomSliceWriter.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/RegisterDecoders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Where a file keeps its pixel words as they are: found only where reading them there gives
// what the toolkit's reading gives.
namespace {
struct StoredWordsCase {
    const char* name;
    DicomEncoding encoding;
    int pixelRepresentation;
    std::vector<ExtraAttribute> extra;
    int numberOfFrames;
    bool kept;  // whether the words are found where they lie
};

const StoredWordsCase kCases[] = {
    {"explicit little endian, signed", DicomEncoding::ExplicitLittle, 1, {}, 0, true},
    {"explicit little endian, unsigned", DicomEncoding::ExplicitLittle, 0, {}, 0, true},
    {"implicit little endian", DicomEncoding::ImplicitLittle, 1, {}, 0, true},
    {"no meta header", DicomEncoding::NoMetaHeader, 0, {}, 0, true},
    // Swapped when read, or not there as they are read.
    {"explicit big endian", DicomEncoding::ExplicitBig, 1, {}, 0, false},
    {"deflated", DicomEncoding::DeflatedLittle, 1, {}, 0, false},
    {"RLE", DicomEncoding::RleLossless, 1, {}, 0, false},
    // Something after Pixel Data: the words do not end the file.
    {"an element after Pixel Data", DicomEncoding::ExplicitLittle, 1, {{0x7FE1, 0x0010, "ACME"}}, 0, false},
    {"two frames", DicomEncoding::ExplicitLittle, 1, {}, 2, false},
};
}  // namespace

TEST(StoredWords, FoundOnlyWhereReadingThemGivesTheToolkitsValues)
{
    RegisterDecoders();
    TempFolder folder;
    for (const StoredWordsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const int frames = c.numberOfFrames > 0 ? c.numberOfFrames : 1;
        DicomSliceFields fields;
        fields.columns = 5;
        fields.rows = 3;
        fields.pixelRepresentation = c.pixelRepresentation;
        if (c.numberOfFrames > 0)
            fields.numberOfFrames = c.numberOfFrames;
        fields.extra = c.extra;
        fields.encoding = c.encoding;
        for (int i = 0; i < 15 * frames; ++i)
            fields.pixels.push_back(static_cast<uint16_t>(i * 4421 + 3));  // both halves of the word range
        const std::string path = folder.file(std::string(c.name) + ".dcm");
        ASSERT_TRUE(WriteDicomSlice(path, fields).ok());

        StderrCapture quiet;
        const TDicomSlice file(path);
        std::vector<float> expected(15);
        ASSERT_TRUE(file.ReadPixels(expected.data()));
        const StoredWords words = LocateStoredWords(file);
        EXPECT_EQ(words.offset >= 0, c.kept);
        if (words.offset < 0)
            continue;
        std::vector<uint16_t> stored(15);
        ASSERT_TRUE(ReadStoredWords(*file.source, words, 15, stored.data()));
        std::vector<float> read(15, -1.0f);
        ConvertWords(stored.data(), 15, words.isSigned, read.data(), nullptr);
        EXPECT_EQ(read, expected);
        // A file cut short since cannot give them.
        std::filesystem::resize_file(path, static_cast<uintmax_t>(words.offset) + 20);
        EXPECT_FALSE(ReadStoredWords(PositionedFile(path), words, 15, stored.data()));
    }
}

// A second Pixel Data after the first, ending the file, is passed over by the toolkit (the
// first is the slice's): its words are not the slice's, whether the toolkit holds the first
// in memory (small) or left it in the file (large). Taken for the slice's, they made a
// streamed convert write other bytes than a loaded one.
TEST(StoredWords, ASecondPixelDataEndingTheFileIsNotTheSlices)
{
    RegisterDecoders();
    TempFolder folder;
    for (const int side : {4, 64}) {
        SCOPED_TRACE(side);
        const int count = side * side;
        DicomSliceFields fields;
        fields.columns = side;
        fields.rows = side;
        for (int i = 0; i < count; ++i)
            fields.pixels.push_back(static_cast<uint16_t>(i * 4421 + 3));
        const std::string plain = folder.file("plain" + std::to_string(side) + ".dcm");
        ASSERT_TRUE(WriteDicomSlice(plain, fields).ok());
        const std::string twice = folder.file("twice" + std::to_string(side) + ".dcm");
        std::filesystem::copy_file(plain, twice);
        {
            std::ofstream file(twice, std::ios::binary | std::ios::app);
            const uint32_t bytes = static_cast<uint32_t>(2 * count);
            const unsigned char header[12] = {0xE0, 0x7F, 0x10, 0x00, 'O', 'W', 0, 0, static_cast<unsigned char>(bytes),
                                              static_cast<unsigned char>(bytes >> 8), static_cast<unsigned char>(bytes >> 16),
                                              static_cast<unsigned char>(bytes >> 24)};
            file.write(reinterpret_cast<const char*>(header), sizeof header);
            file.write(std::string(2 * static_cast<size_t>(count), '\x7f').data(), 2 * count);
        }
        StderrCapture quiet;
        EXPECT_GE(LocateStoredWords(TDicomSlice(plain)).offset, 0);
        const TDicomSlice file(twice);
        std::vector<float> values(static_cast<size_t>(count));
        ASSERT_TRUE(file.ReadPixels(values.data()));
        EXPECT_EQ(values[1], 4424.0f);  // the first Pixel Data's
        EXPECT_EQ(LocateStoredWords(file).offset, -1);
    }
}
