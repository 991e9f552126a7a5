/*
 * Checks the raw export format byte by byte, first the encoding functions on their own and then a
 * file written with Traw3DWriter. The writer is used in the order Open, WriteHeader, WriteSamples,
 * Close, and the samples are encoded with PutSample beforehand. The file is read back only after
 * Close.
 */
#include "export/Traw3DWriter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

TEST(Traw3DWriter, HeaderIsCountsThenPitchesLittleEndianWithoutPadding)
{
    const auto header = Traw3DWriter::EncodeHeader({2, 1, 1}, {0.5, 0.5, 1.25});
    // Three 4-byte counts and three 8-byte doubles make 36 bytes; a struct with its doubles
    // aligned to 8 would take 40. The double 0.5 is 3FE0000000000000 in hex and is stored last
    // byte first.
    const std::vector<unsigned char> expected = {
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0xE0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF4, 0x3F,
    };
    EXPECT_EQ(std::vector<unsigned char>(header.begin(), header.end()), expected);

    const auto negative = Traw3DWriter::EncodeHeader({-2, 0, 70000}, {-0.0, 0.0, 1.0});
    EXPECT_EQ(negative[0], 0xFE);
    EXPECT_EQ(negative[3], 0xFF);
    // 70000 is 0x11170, so the third count, from byte 8 on, begins 70 11 01.
    EXPECT_EQ(negative[8], 0x70);
    EXPECT_EQ(negative[9], 0x11);
    EXPECT_EQ(negative[10], 0x01);
    EXPECT_EQ(negative[19], 0x80);  // the sign bit of -0.0
}

TEST(Traw3DWriter, SamplesAreTwosComplementLittleEndian)
{
    struct Case {
        int16_t sample;
        unsigned char low, high;
    };
    const Case cases[] = {{-1, 0xFF, 0xFF}, {300, 0x2C, 0x01}, {-32768, 0x00, 0x80}, {32767, 0xFF, 0x7F}, {0, 0, 0}};
    for (const Case& c : cases) {
        // Filled with a value no case expects, so that a byte PutSample leaves alone shows up,
        // also for the sample 0.
        unsigned char bytes[2] = {0x55, 0x55};
        PutSample(c.sample, bytes);
        EXPECT_EQ(bytes[0], c.low) << c.sample;
        EXPECT_EQ(bytes[1], c.high) << c.sample;
    }
}

TEST(Traw3DWriter, WritesHeaderAndSamplesInFileOrder)
{
    TempFolder folder;
    const std::string path = folder.file("two.traw3D_ss");
    unsigned char samples[4];
    PutSample(-1, samples);
    PutSample(300, samples + 2);
    {
        Traw3DWriter writer;
        ASSERT_TRUE(writer.Open(path).ok());
        ASSERT_TRUE(writer.WriteHeader({2, 1, 1}, {0.5, 0.5, 1.25}).ok());
        // The 2 counts samples, not bytes: the buffer holds 4 bytes, which brings the file to 40.
        ASSERT_TRUE(writer.WriteSamples(samples, 2).ok());
        ASSERT_TRUE(writer.Close().ok());
    }
    const std::vector<unsigned char> bytes = FileBytes(path);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes[0], 0x02);
    EXPECT_EQ(bytes[35], 0x3F);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 36, bytes.end()),
              (std::vector<unsigned char>{0xFF, 0xFF, 0x2C, 0x01}));

    // Writing to the same path again must leave none of the 40 old bytes behind. An export with
    // zero counts is just the header.
    Traw3DWriter empty;
    ASSERT_TRUE(empty.Open(path).ok());
    ASSERT_TRUE(empty.WriteHeader({0, 0, 0}, {1, 1, 1}).ok());
    ASSERT_TRUE(empty.Close().ok());
    EXPECT_EQ(FileBytes(path).size(), 36u);
}
