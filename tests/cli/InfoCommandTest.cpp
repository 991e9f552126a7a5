#include "tests/cli/CliProcess.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST(InfoCommand, PrintsTheVolumeAsJsonAndTheLoaderLinesOnStandardError)
{
    TempFolder folder;
    WriteSeries(folder.path(), 2, 2, {{1, 2, 3, 4}, {-5, 0, 0, 0}, {7, 0, 0, 0}}, "0.7\\0.48828125", 1.25);
    const CliRun run = RunCli({"info", folder.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "resolution 2 2 3\n[0/3]done...-5.000000 7.000000\n");
    EXPECT_EQ(run.out, "{\"width\":2,\"height\":2,\"depth\":3,\"pitch\":[0.48828125,0.7,1.25],\"min\":-5,\"max\":7}\n");
}

TEST(InfoCommand, ExitStatusTellsWhatWentWrong)
{
    TempFolder single;
    WriteSeries(single.path(), 2, 2, {{1, 2, 3, 4}});
    TempFolder mixed;
    WriteSeries(mixed.path(), 2, 2, {{1, 2, 3, 4}});
    DicomSliceFields other;
    other.columns = 3;
    other.rows = 2;
    WriteSlice(mixed.path(), "2.dcm", other);

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"info", single.path()}, 1, "no file exist\n"},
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
