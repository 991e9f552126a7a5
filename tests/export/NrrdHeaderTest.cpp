#include "export/NrrdHeader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(NrrdHeader, DescribesTheRawFileBesideIt)
{
    TempFolder folder;
    const std::string raw = folder.file("scan one.traw3D_ss");
    OutputFile header;
    ASSERT_TRUE(WriteNrrdHeader(header, raw, {512, 256, 3}, {0.7, 0.1 + 0.2, 1.25}).ok());
    ASSERT_TRUE(header.Commit().ok());
    std::ifstream file(raw + ".nhdr");
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
              "NRRD0004\n"
              "type: short\n"
              "dimension: 3\n"
              "sizes: 512 256 3\n"
              "spacings: 0.69999999999999996 0.30000000000000004 1.25\n"
              "encoding: raw\n"
              "endian: little\n"
              "byte skip: 36\n"
              "data file: scan one.traw3D_ss\n");
}

TEST(NrrdHeader, ReportsAHeaderThatCannotBeWritten)
{
    TempFolder folder;
    OutputFile header;
    const Status result = WriteNrrdHeader(header, folder.file("missing/a.traw3D_ss"), {1, 1, 1}, {1, 1, 1});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message(),
              "cannot open " + folder.file("missing/a.traw3D_ss.nhdr") + " for writing: No such file or directory");
}
