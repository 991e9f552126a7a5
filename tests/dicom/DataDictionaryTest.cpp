// quarnel-cli run as a child process: DCMTK fills its dictionary once per process, so only a
// fresh process shows what DCMDICTPATH does at start.
#include "tests/support/ChildProcess.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

TEST(DataDictionary, DcmDictPathAddsToTheStandardDictionaryAndSkipsWhatIsNotAFile)
{
    TempFolder folder;
    const std::string series = folder.file("series");
    ASSERT_EQ(mkdir(series.c_str(), 0700), 0);
    // Implicit VR: every attribute's VR comes from the dictionary. 512 and 256 have a zero
    // low byte, so sizes read without the standard dictionary come out as 0.
    for (const char* name : {"1.dcm", "2.dcm"}) {
        DicomSliceFields fields;
        fields.columns = 512;
        fields.rows = 256;
        fields.encoding = DicomEncoding::ImplicitLittle;
        fields.extra = {{0x0028, 0x2110, "00"}};
        WriteSlice(series, name, fields);
    }
    // Renames one standard attribute, which shows in the loader's line for it.
    const std::string extra = folder.file("extra.dic");
    std::ofstream(extra) << "(0028,2110)\tCS\tLossyFlagFromExtra\t1\tDICOM\n";
    const std::string fifo = folder.file("fifo.dic");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    auto skipped = [](const std::string& entry) { return "DCMDICTPATH: " + entry + " is not a regular file, skipped\n"; };
    const std::string standardLine = "LossyImageCompression is not integer value";
    const std::string extraLine = "LossyFlagFromExtra is not integer value";
    struct Case {
        std::string dictPath;
        std::string skippedLines;
        std::string attributeLine;
    };
    const Case cases[] = {
        {"", "", standardLine},
        {extra, "", extraLine},
        {fifo, skipped(fifo), standardLine},
        {"/dev/zero:" + extra + ":" + fifo, skipped("/dev/zero") + skipped(fifo), extraLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("DCMDICTPATH=" + c.dictPath);
        ChildProcess cli({QUARNEL_CLI, "info", series}, {{"DCMDICTPATH", c.dictPath}});
        ASSERT_TRUE(cli.started());
        // Generous: a sanitized build on a loaded machine is slow, and a hang still ends.
        EXPECT_EQ(cli.Wait(std::chrono::minutes(2)), 0);
        EXPECT_NE(cli.out().find("\"width\":512,\"height\":256,\"depth\":2"), std::string::npos) << cli.out();
        const std::string err = cli.err();
        EXPECT_EQ(err.substr(0, c.skippedLines.size()), c.skippedLines) << err;
        const std::string rest = err.substr(std::min(err.size(), c.skippedLines.size()));
        EXPECT_NE(rest.find(c.attributeLine), std::string::npos) << err;
        EXPECT_EQ(rest.find(c.attributeLine == extraLine ? standardLine : extraLine), std::string::npos) << err;
        EXPECT_EQ(rest.find("not a regular file"), std::string::npos) << err;
    }
}
