/*
 * Converts generated slice series to .nii.gz with the command-line program and holds the result
 * against the uncompressed .nii of the same series. The plain file is written and read first, as
 * the reference; each compressed output is then inflated in memory and compared with it byte for
 * byte. The file written at the default level is also loaded by nibabel, as a second reader.
 * Refused levels are checked by exit status, message and the absence of an output file.
 */
#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ConfinedCores.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {
// The bytes of a gzip file's first member, inflated by zlib in one pass; empty unless the
// member ends, checksum and size verified, exactly where the file does.
std::vector<unsigned char> InflatedSingleMember(const std::vector<unsigned char>& gzipped)
{
    std::vector<unsigned char> bytes;
    z_stream stream{};
    // 15 asks for the largest window, 32 KB, and the added 16 for a gzip header and trailer, so a
    // bare zlib stream is refused.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return bytes;
    stream.next_in = const_cast<unsigned char*>(gzipped.data());
    stream.avail_in = static_cast<uInt>(gzipped.size());
    unsigned char buffer[1 << 16];
    int result = Z_OK;
    // Cut-off input ends the loop too: with nothing left to read, inflate makes no progress and
    // returns Z_BUF_ERROR, not Z_OK.
    do {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        bytes.insert(bytes.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    } while (result == Z_OK);
    // inflate stops after the first member's trailer, so a second member or stray bytes stay in
    // avail_in and the file does not count as whole.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? bytes : std::vector<unsigned char>{};
}
}  // namespace

// A series of about ten of the stream's blocks (3 MB of samples) on one and on two cores, at
// every level: one gzip member holding the plain file's bytes, which nibabel reads as well.
TEST(GzipConvert, EveryLevelOnOneAndTwoCoresHoldsThePlainFilesBytes)
{
    TempFolder series;
    TempFolder out;
    // 128 x 128 x 100 is 1,638,400 samples; at two bytes each 3,276,800 bytes, a little above the
    // 3,145,728 asserted below.
    WriteSeries(series.path(), 128, 128, ScatteredSlices(128, 128, 100));
    ASSERT_EQ(RunCli({"convert", series.path(), out.file("plain.nii")}).status, 0);
    const std::vector<unsigned char> plain = FileBytes(out.file("plain.nii"));
    ASSERT_GT(plain.size(), size_t{3} << 20);
    for (const int cores : {1, 2}) {
        ConfinedCores confined(cores);
        for (int level = 0; level <= 3; ++level) {
            const std::string name = "l" + std::to_string(level) + "c" + std::to_string(cores) + ".nii.gz";
            const CliRun run =
                RunCli({"convert", series.path(), out.file(name), "--gzip-level", std::to_string(level)});
            ASSERT_EQ(run.status, 0) << name << run.err;
            EXPECT_TRUE(InflatedSingleMember(FileBytes(out.file(name))) == plain) << name;
        }
    }
    ASSERT_EQ(RunCli({"convert", series.path(), out.file("default.nii.gz")}).status, 0);
    EXPECT_TRUE(InflatedSingleMember(FileBytes(out.file("default.nii.gz"))) == plain);

    // The shapes are compared first because numpy could broadcast unequal ones and still find all
    // elements equal.
    const char compare[] = R"(
import sys, nibabel, numpy
a, b = (numpy.asanyarray(nibabel.load(path).dataobj) for path in sys.argv[1:])
print(a.shape == b.shape and bool((a == b).all()))
)";
    const std::optional<std::string> printed =
        RunToEnd({"/usr/bin/python3", "-c", compare, out.file("plain.nii"), out.file("default.nii.gz")}, {},
                 std::chrono::minutes(1));
    if (!printed)
        GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
    EXPECT_EQ(*printed, "True\n");
}

TEST(GzipConvert, ALevelOutsideZeroToThreeIsAUsageError)
{
    TempFolder series;
    TempFolder out;
    WriteSeries(series.path(), 4, 4, ScatteredSlices(4, 4, 2));
    for (const char* level : {"4", "-1", "x", ""}) {
        const CliRun run = RunCli({"convert", series.path(), out.file("v.nii.gz"), "--gzip-level", level});
        EXPECT_EQ(run.status, 2) << level;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "quarnel-cli: --gzip-level takes a level from 0 to 3")
            << level;
        EXPECT_FALSE(PathExists(out.file("v.nii.gz"))) << level;
    }
}
