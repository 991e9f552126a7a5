// convert --stream against the in-memory convert: the same file and the same lines, whatever
// the series holds, and a series larger than the process's memory still converts.
#include "tests/support/CliProcess.h"
#include "tests/support/ConfinedCores.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {
// Two slices of 4 x 3 values and a third that declares the size but holds one word: it
// cannot be read, holds zeros, and the load warns of it.
void WriteSeriesWithAnUnreadableSlice(const std::string& folder)
{
    WriteSeries(folder, 4, 3, ScatteredSlices(4, 3, 2), "0.5\\0.7", 1.5);
    DicomSliceFields shortPixels;
    shortPixels.columns = 4;
    shortPixels.rows = 3;
    shortPixels.pixels = {9};
    shortPixels.pixelSpacing = "0.5\\0.7";
    shortPixels.imagePosition = "0\\0\\3";
    WriteSlice(folder, "3.dcm", shortPixels);
}

// Names that run against the positions (the load reorders them and warns), and uneven gaps.
void WriteSeriesAgainstItsNames(const std::string& folder)
{
    const std::vector<std::vector<int16_t>> slices = ScatteredSlices(5, 4, 4);
    const char* positions[] = {"0\\0\\4", "0\\0\\0", "0\\0\\1", "0\\0\\2.5"};
    for (size_t k = 0; k < slices.size(); ++k) {
        DicomSliceFields fields;
        fields.columns = 5;
        fields.rows = 4;
        fields.pixels.assign(slices[k].begin(), slices[k].end());
        fields.pixelSpacing = "0.6\\0.4";
        fields.imagePosition = positions[k];
        WriteSlice(folder, std::to_string(k + 1) + ".dcm", fields);
    }
}

// A second slice of another size: the load refuses the series.
void WriteMixedSizes(const std::string& folder)
{
    WriteSeries(folder, 4, 3, ScatteredSlices(4, 3, 3));
    DeclareSize(folder + "/2.dcm", 3, 4);
}

struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
    std::vector<std::string> options;
};

// Both converts of folder with options, each into its own folder; their runs and files.
void ExpectTwins(const std::string& folder, const std::vector<std::string>& options)
{
    TempFolder inMemory;
    TempFolder streamed;
    std::vector<std::string> arguments = {"convert", folder, inMemory.file("out")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const CliRun memoryRun = RunCli(arguments);
    arguments[2] = streamed.file("out");
    arguments.push_back("--stream");
    const CliRun streamRun = RunCli(arguments);

    EXPECT_EQ(streamRun.status, memoryRun.status);
    EXPECT_EQ(streamRun.out, memoryRun.out);
    EXPECT_EQ(streamRun.err, memoryRun.err);
    for (const char* name : {"out.traw3D_ss", "out.traw3D_ss.nhdr", "out.nii"}) {
        ASSERT_EQ(PathExists(streamed.file(name)), PathExists(inMemory.file(name))) << name;
        if (PathExists(inMemory.file(name))) {
            EXPECT_EQ(FileBytes(streamed.file(name)), FileBytes(inMemory.file(name))) << name;
        }
    }
}
}  // namespace

TEST(StreamConvert, WritesTheInMemoryConvertsFileAndLines)
{
    const Case cases[] = {
        {"whole", [](const std::string& f) { WriteSeries(f, 7, 5, ScatteredSlices(7, 5, 6), "0.5\\0.8", 1.25); }, {}},
        {"clipped, smaller, flipped, with a header",
         [](const std::string& f) { WriteSeries(f, 7, 5, ScatteredSlices(7, 5, 6), "0.5\\0.8", 1.25); },
         {"--clip", "1:5,0:3,1:4", "--size", "3", "--flip", "--nrrd"}},
        {"NIfTI of rescaled values, clipped",
         [](const std::string& f) { WriteSeries(f, 7, 5, ScatteredSlices(7, 5, 6), "0.5\\0.8", 1.25); },
         {"--clip", "1:5,0:3,1:4", "--nifti", "--values", "rescaled"}},
        {"a slice that cannot be read", WriteSeriesWithAnUnreadableSlice, {"--flip"}},
        {"names against the positions", WriteSeriesAgainstItsNames, {}},
        {"in name order", WriteSeriesAgainstItsNames, {"--order", "name"}},
        {"compressed", [](const std::string& f) {
             WriteSeries(f, 6, 4, ScatteredSlices(6, 4, 3), "0.5\\0.5", 2.0, DicomEncoding::JpegLosslessSV1);
         }, {}},
        {"a refused series", WriteMixedSizes, {}},
        {"no series", [](const std::string&) {}, {}},
        {"a clip outside the volume",
         [](const std::string& f) { WriteSeries(f, 4, 3, ScatteredSlices(4, 3, 2)); }, {"--clip", "0:9,0:2,0:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder series;
        c.write(series.path());
        ExpectTwins(series.path(), c.options);
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The sanitizers reserve far more address space than any limit here.
TEST(StreamConvert, ConvertsASeriesLargerThanTheProcesssMemory)
{
    // 200 slices of 512 x 512: 200 MiB as floats, twice the 100 MiB the process may map.
    TempFolder series;
    WriteLargeRleSeries(series.path(), 512, 200);
    // Each worker maps a stack and the allocator an arena of its own: on two cores, 100 MiB
    // hold a streamed convert but no volume of 200.
    const ConfinedCores twoCores(2);
    const size_t limit = size_t(100) << 20;
    TempFolder out;
    const std::vector<std::string> options = {"--size", "200", "--flip"};
    auto convert = [&](const std::string& name, bool stream) {
        std::vector<std::string> arguments = {"convert", series.path(), out.file(name)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        if (stream)
            arguments.push_back("--stream");
        return arguments;
    };

    const CliRun inMemory = RunCliWithin(limit, convert("memory", false));
    EXPECT_EQ(inMemory.status, 1);
    EXPECT_NE(inMemory.err.find("\nnot enough memory for slice "), std::string::npos) << inMemory.err;
    EXPECT_FALSE(PathExists(out.file("memory.traw3D_ss")));

    const CliRun streamed = RunCliWithin(limit, convert("streamed", true));
    ASSERT_EQ(streamed.status, 0) << streamed.err;
    const CliRun reference = RunCli(convert("reference", false));
    ASSERT_EQ(reference.status, 0) << reference.err;
    EXPECT_EQ(streamed.err, reference.err);
    EXPECT_EQ(FileBytes(out.file("streamed.traw3D_ss")), FileBytes(out.file("reference.traw3D_ss")));
}
#endif
