#include "dicom/PositionedFileStream.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Reads inside the first 16 KiB, which are held from the open on, across their end, beyond
// them and past the file's end give the file's bytes, as many as it has.
TEST(PositionedFile, EveryReadGivesTheFilesBytesWhereverItLies)
{
    TempFolder folder;
    const std::string path = folder.file("bytes");
    std::vector<char> bytes(40000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31 + i / 256);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const PositionedFile file(path);
    ASSERT_TRUE(file.status().good());
    struct Case {
        uint64_t offset;
        uint64_t length;
        uint64_t expected;
    };
    const Case cases[] = {
        {0, 132, 132},     {100, 0, 0},       {16000, 384, 384}, {16383, 2, 2},  {16384, 100, 100},
        {0, 16384, 16384}, {0, 40000, 40000}, {39990, 100, 10},  {40000, 10, 0}, {50000, 10, 0},
    };
    for (const Case& c : cases) {
        std::vector<char> read(c.length + 1, '\x7f');
        EXPECT_EQ(file.Read(read.data(), c.length, c.offset), c.expected) << c.offset << "+" << c.length;
        for (uint64_t i = 0; i < c.expected; ++i)
            ASSERT_EQ(read[i], bytes[c.offset + i]) << c.offset << "+" << c.length << " at " << i;
        EXPECT_EQ(read[c.expected], '\x7f') << c.offset << "+" << c.length;
    }

    // An empty file has nothing to hold.
    const std::string empty = folder.file("empty");
    std::ofstream(empty).close();
    const PositionedFile none(empty);
    char byte = 0;
    EXPECT_EQ(none.Read(&byte, 1, 0), 0u);
    EXPECT_EQ(none.Read(&byte, 0, 0), 0u);
}
