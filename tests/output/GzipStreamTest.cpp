#include "output/GzipStream.h"
#include "output/OutputFile.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
const size_t kBlock = GzipStream::kBlockBytes;

// count bytes like an image's: runs of one value, a smooth ramp, and stretches of noise that
// no coder can shrink (where ISA-L falls back to stored blocks).
std::vector<unsigned char> ImageLikeBytes(size_t count)
{
    std::vector<unsigned char> bytes(count);
    uint32_t state = 1;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        switch ((i / 50000) % 3) {
            case 0:
                bytes[i] = 0x18;
                break;
            case 1:
                bytes[i] = static_cast<unsigned char>(i / 7);
                break;
            default:
                bytes[i] = static_cast<unsigned char>(state >> 24);
        }
    }
    return bytes;
}

// Writes bytes through a GzipStream in pieces of piece bytes; the file's bytes.
std::vector<unsigned char> Gzipped(const std::vector<unsigned char>& bytes, int level, int32_t workers, size_t piece)
{
    TempFolder folder;
    const std::string path = folder.file("out.gz");
    OutputFile file;
    EXPECT_TRUE(file.Open(path).ok());
    {
        GzipStream stream(file, level, workers, Status::Failure(StatusCode::OutOfMemory, "no memory"));
        EXPECT_TRUE(stream.Start().ok());
        for (size_t at = 0; at < bytes.size(); at += piece)
            EXPECT_TRUE(stream.Write(bytes.data() + at, std::min(piece, bytes.size() - at)).ok());
        EXPECT_TRUE(stream.Finish().ok());
    }
    EXPECT_TRUE(file.Close().ok());
    return FileBytes(path);
}

// What zlib makes of gzipped in one inflate pass: a single member must hold every byte, and
// its checksum and size must agree (zlib checks both before it says Z_STREAM_END).
struct Inflated {
    int result = Z_OK;
    size_t unread = 0;  // input left after the member's end
    std::vector<unsigned char> bytes;
};

Inflated InflateOneMember(const std::vector<unsigned char>& gzipped)
{
    Inflated inflated;
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    stream.next_in = const_cast<unsigned char*>(gzipped.data());
    stream.avail_in = static_cast<uInt>(gzipped.size());
    unsigned char buffer[1 << 16];
    do {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        inflated.result = inflate(&stream, Z_NO_FLUSH);
        inflated.bytes.insert(inflated.bytes.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    } while (inflated.result == Z_OK);
    inflated.unread = stream.avail_in;
    inflateEnd(&stream);
    return inflated;
}
}  // namespace

TEST(GzipStream, EverySizeAndThreadCountInflatesToItsBytesInOneMember)
{
    struct Case {
        const char* name;
        size_t bytes;
        int32_t workers;
        size_t piece;
    };
    const Case cases[] = {
        {"empty", 0, 4, 1},
        {"one byte", 1, 4, 1},
        {"a block less one, one thread", kBlock - 1, 1, 4096},
        {"a block exactly, on the caller", kBlock, 4, kBlock},
        {"a block and a byte", kBlock + 1, 4, 1000},
        {"blocks on one thread", 5 * kBlock + 123, 1, 65536},
        {"blocks on two threads", 5 * kBlock + 123, 2, 65536},
        {"more blocks than the ring holds", 21 * kBlock + kBlock / 2, 3, 3 * kBlock + 17},
        {"one write of everything", 9 * kBlock, 8, 9 * kBlock},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> bytes = ImageLikeBytes(c.bytes);
        const Inflated inflated = InflateOneMember(Gzipped(bytes, kGzipLevelDefault, c.workers, c.piece));
        EXPECT_EQ(inflated.result, Z_STREAM_END) << c.name;
        EXPECT_EQ(inflated.unread, 0u) << c.name;
        EXPECT_TRUE(inflated.bytes == bytes) << c.name;
    }
}

TEST(GzipStream, EveryLevelInflatesToItsBytesAndTheLevelsAreNotAlike)
{
    const std::vector<unsigned char> bytes = ImageLikeBytes(3 * kBlock + 999);
    std::vector<size_t> sizes;
    for (int level = kGzipLevelMin; level <= kGzipLevelMax; ++level) {
        const std::vector<unsigned char> gzipped = Gzipped(bytes, level, 4, 100000);
        const Inflated inflated = InflateOneMember(gzipped);
        EXPECT_EQ(inflated.result, Z_STREAM_END) << level;
        EXPECT_TRUE(inflated.bytes == bytes) << level;
        sizes.push_back(gzipped.size());
    }
    // The fastest level has no lazy matching and no dynamic Huffman tables of its own.
    EXPECT_GT(sizes.front(), sizes.back());
    // Out of range levels are taken as the nearest: the same bytes as 0 and 3.
    EXPECT_EQ(Gzipped(bytes, -5, 2, kBlock).size(), sizes.front());
    EXPECT_EQ(Gzipped(bytes, 9, 2, kBlock).size(), sizes.back());
}

TEST(GzipStream, TheBytesDoNotDependOnTheThreadsOrThePieces)
{
    const std::vector<unsigned char> bytes = ImageLikeBytes(7 * kBlock + 5);
    const std::vector<unsigned char> alone = Gzipped(bytes, kGzipLevelDefault, 1, 1 << 20);
    EXPECT_TRUE(Gzipped(bytes, kGzipLevelDefault, 6, 777) == alone);
}

TEST(GzipStream, TheHeaderIsZlibsAndTheTrailerCountsTheBytes)
{
    const std::vector<unsigned char> bytes = ImageLikeBytes(kBlock + 10);
    const std::vector<unsigned char> gzipped = Gzipped(bytes, kGzipLevelDefault, 2, kBlock);
    ASSERT_GE(gzipped.size(), 18u);
    const std::vector<unsigned char> header(gzipped.begin(), gzipped.begin() + 10);
    EXPECT_EQ(header, (std::vector<unsigned char>{0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3}));
    const size_t n = gzipped.size();
    const uint32_t size = gzipped[n - 4] | gzipped[n - 3] << 8 | gzipped[n - 2] << 16 | uint32_t{gzipped[n - 1]} << 24;
    const uint32_t crc = gzipped[n - 8] | gzipped[n - 7] << 8 | gzipped[n - 6] << 16 | uint32_t{gzipped[n - 5]} << 24;
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(crc, crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(GzipStream, AFailedWriteOfTheFileIsReportedAndStaysReported)
{
    if (!PathExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    OutputFile file;
    ASSERT_TRUE(file.Open("/dev/full").ok());
    GzipStream stream(file, kGzipLevelDefault, 3, Status::Failure(StatusCode::OutOfMemory, "no memory"));
    Status status = stream.Start();
    const std::vector<unsigned char> bytes = ImageLikeBytes(40 * kBlock);
    // The file's buffer takes the first blocks; a later write or the end meets the full device.
    for (size_t at = 0; status.ok() && at < bytes.size(); at += kBlock)
        status = stream.Write(bytes.data() + at, kBlock);
    if (status.ok())
        status = stream.Finish();
    EXPECT_EQ(status.code(), StatusCode::Failed);
    EXPECT_NE(status.message().find("/dev/full"), std::string::npos) << status.message();
    EXPECT_EQ(stream.Write(bytes.data(), 1).message(), status.message());
    EXPECT_EQ(stream.Finish().message(), status.message());
    EXPECT_TRUE(DevFullIntact());
}
