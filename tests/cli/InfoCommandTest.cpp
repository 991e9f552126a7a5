/*
 * Checks what the info command prints, as whole texts: one line of JSON on standard output, the
 * loader's lines and warnings on standard error, and the exit status. Most tests write a small
 * DICOM series into a temporary folder and run the program on it; one calls DescribeSeries
 * directly, to feed it numbers without writing files. IsStrictJson is applied to the JSON as a
 * check apart from the expected strings, and has its own test of good and bad texts. The last
 * tests run render and convert as well, because slice order and load failures reach those commands
 * too.
 */
#include "InfoLines.h"
#include "tests/cli/StrictJson.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ConfinedCores.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>

TEST(InfoCommand, PrintsTheVolumeAsJsonAndTheLoaderLinesOnStandardError)
{
    TempFolder folder;
    // DICOM's pixel spacing gives the distance between rows first, so 0.7 is the y pitch and
    // 0.48828125 the x pitch; unequal values show a swap. The minimum -5 and the maximum 7 lie in
    // different slices, neither of them the first, so the range is right only if all slices are
    // read.
    WriteSeries(folder.path(), 2, 2, {{1, 2, 3, 4}, {-5, 0, 0, 0}, {7, 0, 0, 0}}, "0.7\\0.48828125", 1.25);
    const CliRun run = RunCli({"info", folder.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "resolution 2 2 3\n[0/3]done...-5.000000 7.000000\n");
    EXPECT_EQ(run.out, "{\"width\":2,\"height\":2,\"depth\":3,\"pitch\":[0.48828125,0.7,1.25],\"min\":-5,\"max\":7,"
                       "\"modality\":\"CT\",\"description\":\"\",\"rescaleSlope\":null,\"rescaleIntercept\":null,"
                       "\"orientation\":null,\"position\":[0,0,0]}\n");
    EXPECT_TRUE(IsStrictJson(run.out)) << run.out;
}

TEST(InfoCommand, WritesNonFiniteNumbersAsNullAndNamesThemOnStandardError)
{
    // DCMTK reads "nan" and "-inf" in a DS as they are; positions 1e308 apart are inf apart.
    TempFolder folder;
    // The gap is 2e308, above the largest double (about 1.8e308), so the z pitch overflows to inf
    // although both positions are finite.
    for (const char* z : {"-1e308", "1e308"}) {
        DicomSliceFields slice;
        slice.columns = 2;
        slice.rows = 2;
        slice.pixels = {1, 2, 3, 4};
        // Row spacing comes first: nan becomes pitch[1] and -inf pitch[0], as the warnings below
        // number them.
        slice.pixelSpacing = "nan\\-inf";
        slice.imagePosition = std::string("0\\0\\") + z;
        WriteSlice(folder.path(), z + std::string(".dcm"), slice);
    }
    const CliRun run = RunCli({"info", folder.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "{\"width\":2,\"height\":2,\"depth\":2,\"pitch\":[null,null,null],\"min\":1,\"max\":4,"
                       "\"modality\":\"CT\",\"description\":\"\",\"rescaleSlope\":null,\"rescaleIntercept\":null,"
                       "\"orientation\":null,\"position\":[0,0,1e+308]}\n");
    EXPECT_TRUE(IsStrictJson(run.out)) << run.out;
    EXPECT_EQ(run.err, "resolution 2 2 2\n[0/2]done...1.000000 4.000000\n"
                       "warning: pitch[0] is -inf, written as null in the JSON\n"
                       "warning: pitch[1] is nan, written as null in the JSON\n"
                       "warning: pitch[2] is inf, written as null in the JSON\n");
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The sanitizers reserve far more address space than any limit here.
TEST(InfoCommand, DescribesASeriesLargerThanTheProcesssMemory)
{
    // 200 MiB as floats, twice the 100 MiB the process may map: info reads it through.
    TempFolder series;
    WriteLargeRleSeries(series.path(), 512, 200);
    const ConfinedCores twoCores(2);
    const CliRun run = RunCliWithin(size_t(100) << 20, {"info", series.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind from position 0 can match only at the start, so this is a prefix test; the comma after
    // -1000 keeps a longer number from passing. The maximum is not part of it.
    EXPECT_EQ(run.out.rfind("{\"width\":512,\"height\":512,\"depth\":200,\"pitch\":[0.5,0.5,1.5],\"min\":-1000,", 0), 0u)
        << run.out;
    // The run without the limit is the reference. The loader's line on standard error ends with
    // the minimum and maximum, so this also compares the maximum that the prefix above leaves out.
    EXPECT_EQ(run.err, RunCli({"info", series.path()}).err);
}
#endif

TEST(InfoLines, WritesEveryNumberSoThatStrictJsonReadsIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const float floatMax = std::numeric_limits<float>::max();
    struct Case {
        double pitchX, pitchY, pitchZ;
        float min, max;
        std::string json;
        std::vector<std::string> warnings;
    };
    // The extremes of what can be printed. min and max are floats written with the digits of a
    // double: the largest float appears as 3.4028234663852886e+38, not as the shorter
    // 3.4028235e+38. 5e-324 is the smallest double above zero, and a negative zero keeps its sign,
    // since -0 is valid JSON. Finite numbers give no warning, however large or small; non-finite
    // ones give one each, the pitches before min and max.
    const Case cases[] = {
        {0.1, 1e-300, 2.5e300, -floatMax, floatMax,
         "{\"width\":3,\"height\":2,\"depth\":1,\"pitch\":[0.1,1e-300,2.5e+300],"
         "\"min\":-3.4028234663852886e+38,\"max\":3.4028234663852886e+38,"
         "\"modality\":\"\",\"description\":\"\",\"rescaleSlope\":null,\"rescaleIntercept\":null,\"orientation\":null,"
         "\"position\":null}\n",
         {}},
        {-0.0, 0.0, 5e-324, 0.0f, -0.0f,
         "{\"width\":3,\"height\":2,\"depth\":1,\"pitch\":[-0,0,5e-324],\"min\":0,\"max\":-0,"
         "\"modality\":\"\",\"description\":\"\",\"rescaleSlope\":null,\"rescaleIntercept\":null,\"orientation\":null,"
         "\"position\":null}\n",
         {}},
        {inf, nan, -inf, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
         "{\"width\":3,\"height\":2,\"depth\":1,\"pitch\":[null,null,null],\"min\":null,\"max\":null,"
         "\"modality\":\"\",\"description\":\"\",\"rescaleSlope\":null,\"rescaleIntercept\":null,\"orientation\":null,"
         "\"position\":null}\n",
         {"warning: pitch[0] is inf, written as null in the JSON\n",
          "warning: pitch[1] is nan, written as null in the JSON\n",
          "warning: pitch[2] is -inf, written as null in the JSON\n",
          "warning: min is -inf, written as null in the JSON\n",
          "warning: max is nan, written as null in the JSON\n"}},
    };
    for (const Case& c : cases) {
        const VolumeGeometry geometry{{3, 2, 1}, {c.pitchX, c.pitchY, c.pitchZ}};
        const InfoLines lines = DescribeSeries(geometry, ValueRange{c.min, c.max}, SeriesAttributes());
        EXPECT_EQ(lines.json, c.json);
        EXPECT_TRUE(IsStrictJson(lines.json)) << lines.json;
        EXPECT_EQ(lines.warnings, c.warnings) << c.json;
    }
}

TEST(StrictJson, TakesJsonAndNothingElse)
{
    for (const char* good : {"null", " [null,-0.5e+3,0,1E2,-0] \n", "{}", "[]", "{\"a\":[true,false,{}],\"b\":\"\\u00e9\\n\"}",
                             "3.4028234663852886e+38"})
        EXPECT_TRUE(IsStrictJson(good)) << good;
    // Among these are the spellings C and C++ give to non-finite numbers, numbers that strtod
    // would take but JSON does not (1., .5, 01, +1), a raw tab inside a string, and text after a
    // complete value.
    for (const char* bad : {"", "nan", "NaN", "inf", "Infinity", "-Infinity", "[1,]", "{\"a\":1,}", "{\"a\":1}x",
                            "1.", ".5", "01", "-", "1e", "+1", "[1 2]", "{a:1}", "\"\\x\"", "\"\t\"", "\"open",
                            "[null", "nul", "{\"a\" 1}", "\"\\u12g4\""})
        EXPECT_FALSE(IsStrictJson(bad)) << bad;
}

TEST(InfoCommand, ExitStatusTellsWhatWentWrong)
{
    TempFolder empty;
    TempFolder single;
    WriteSeries(single.path(), 2, 2, {{1, 2, 3, 4}});
    TempFolder mixed;
    WriteSeries(mixed.path(), 2, 2, {{1, 2, 3, 4}});
    // Three columns against the two of the other file, with the same number of rows: one differing
    // dimension is enough for the format error.
    DicomSliceFields other;
    other.columns = 3;
    other.rows = 2;
    WriteSlice(mixed.path(), "2.dcm", other);

    // err is compared in full for status 1; for status 2 it stays empty and the usage line is
    // looked for instead.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    // Status 1 is for a series that cannot be loaded, 2 for a command line that cannot be used. In
    // the mixed folder the resolution and the start of the progress line come out before the
    // differing file is reported.
    const Case cases[] = {
        {{"info", empty.path()}, 1, "no file exist\n"},
        {{"info", mixed.path()},
         1,
         "resolution 2 2 2\n[0/2]done...Format Error, one or some dicom file(s) have a different resolution\n"},
        {{"info"}, 2, ""},
        {{"info", "a", "b"}, 2, ""},
        {{"info", single.path(), "--flip"}, 2, ""},
        {{}, 2, ""},
        {{"frobnicate"}, 2, ""},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        if (c.status == 2)
            EXPECT_NE(run.err.find("usage: quarnel-cli"), std::string::npos) << run.err;
        else
            EXPECT_EQ(run.err, c.err);
    }
}

TEST(InfoCommand, OrderTakesNameOrPositionOnEveryCommand)
{
    // Named against their positions: slice k (value k) at z = 2 k.
    TempFolder folder;
    TempFolder out;
    // Ascending position gives b, d, a, c (z 0, 2, 4, 6); ascending name gives a, b, c, d (z 4, 0,
    // 6, 2).
    const char* names[] = {"b.dcm", "d.dcm", "a.dcm", "c.dcm"};
    for (int k = 0; k < 4; ++k) {
        DicomSliceFields fields;
        fields.columns = 2;
        fields.rows = 1;
        fields.pixels = {static_cast<uint16_t>(k), 0};
        fields.pixelSpacing = "0.5\\0.5";
        fields.imagePosition = "0\\0\\" + std::to_string(2 * k);
        WriteSlice(folder.path(), names[k], fields);
    }
    // The value range is 0 to 3 in whichever order the slices are read, so the successful cases
    // share these lines and differ only in the warning before them.
    const std::string lines = "resolution 2 1 4\n[0/4]done...0.000000 3.000000\n";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    // Without --order the slices go by position too, but with a warning that the names disagree;
    // asking for position outright silences it. In name order the gaps are 4, 6 and 4 mm, so the
    // second is the first to differ; the warning counts slices from 0.
    const Case cases[] = {
        {{"info", folder.path()},
         0,
         "warning: the file names do not follow the slice positions: the slices are loaded in ascending position "
         "order\n" + lines},
        {{"info", "--order", "position", folder.path()}, 0, lines},
        // a.dcm (z 4), b.dcm (z 0), c.dcm (z 6), d.dcm (z 2): the gaps of that order are told.
        {{"info", folder.path(), "--order", "name"},
         0,
         "warning: uneven slice spacing: slices 1 and 2 (b.dcm, c.dcm) are 6 mm apart, the first two 4 mm; the export "
         "samples the slices onto an even grid along their positions\n" + lines},
        {{"info", folder.path(), "--order", "z"}, 2, "quarnel-cli: --order takes name or position, not z\n"},
        {{"render", folder.path(), out.file("p.png"), "--order", "name"},
         0,
         "warning: uneven slice spacing: slices 1 and 2 (b.dcm, c.dcm) are 6 mm apart, the first two 4 mm; the export "
         "samples the slices onto an even grid along their positions\n" + lines},
        {{"convert", folder.path(), out.file("v"), "--order", "position", "--size", "2"}, 0, lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        // The usage line follows a usage error; the export's lines follow a convert's.
        const bool more = c.status == 2 || c.arguments[0] == "convert";
        // Where more lines may follow, only as many characters as expected are compared; elsewhere
        // the whole text must match, so an extra warning fails the test.
        EXPECT_EQ(more ? run.err.substr(0, c.err.size()) : run.err, c.err);
    }
    // The z pitch comes from the first two slices of the order used.
    EXPECT_EQ(RunCli({"info", folder.path(), "--order", "position"}).out,
              "{\"width\":2,\"height\":1,\"depth\":4,\"pitch\":[0.5,0.5,2],\"min\":0,\"max\":3,"
              "\"modality\":\"CT\",\"description\":\"\",\"rescaleSlope\":null,\"rescaleIntercept\":null,"
              "\"orientation\":null,\"position\":[0,0,0]}\n");
    // In name order the first two slices lie at z 4 and z 0: the pitch is the distance 4, positive
    // though z falls, and the position is that of a.dcm.
    EXPECT_EQ(RunCli({"info", folder.path(), "--order", "name"}).out,
              "{\"width\":2,\"height\":1,\"depth\":4,\"pitch\":[0.5,0.5,4],\"min\":0,\"max\":3,"
              "\"modality\":\"CT\",\"description\":\"\",\"rescaleSlope\":null,\"rescaleIntercept\":null,"
              "\"orientation\":null,\"position\":[0,0,4]}\n");
}

TEST(InfoCommand, ASeriesWithoutPixelsFailsEveryCommandWithStatusOne)
{
    TempFolder folder;
    TempFolder out;
    for (const char* name : {"1.dcm", "2.dcm"}) {
        DicomSliceFields noRows;
        // A file that declares no rows counts as having 0, hence the 4 x 0 values in the message.
        noRows.rows = std::nullopt;
        noRows.writePixelData = false;
        WriteSlice(folder.path(), name, noRows);
    }
    // The failure comes before any slice is read: the resolution line is there, but no progress
    // line follows it.
    const std::string err = "resolution 4 0 2\ncannot load the series: its files hold no pixels (the first file, "
                            "1.dcm, declares 4 x 0 values)\n";
    const std::vector<std::vector<std::string>> commands = {
        {"info", folder.path()},
        {"render", folder.path(), out.file("p.png")},
        {"convert", folder.path(), out.file("v")},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        const CliRun run = RunCli(command);
        EXPECT_EQ(run.status, 1);
        // The full comparison also shows that render and convert add no line of their own to the
        // failure.
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.out, "");
    }
}
