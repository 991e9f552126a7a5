/*
 * Checks the NRRD header that goes beside an exported raw file, both as text from NrrdHeaderText
 * and as a file written through an OutputFile. The expected texts are complete, so field order,
 * number formatting and line ends are all fixed. A header without a placement gives spacings, and
 * one with a placement gives directions and an origin instead. The data file's name takes one of
 * two forms, or is refused if it holds a line break.
 */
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
    // In doubles 0.1 + 0.2 is 0.30000000000000004, not 0.3, so the header has to print up to 17
    // significant digits for a reader to get the same double back. 1.25 is exact and stays short.
    ASSERT_TRUE(WriteNrrdHeader(header, raw, {512, 256, 3}, {0.7, 0.1 + 0.2, 1.25}).ok());
    ASSERT_TRUE(header.Commit().ok());
    std::ifstream file(raw + ".nhdr");
    std::ostringstream text;
    text << file.rdbuf();
    // The byte skip of 36 passes over the raw file's own header: three 4-byte counts and three
    // 8-byte pitches.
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

TEST(NrrdHeader, NamesTheDataFileSoThatReadersTakeItLiterally)
{
    struct Case {
        const char* name;
        const char* lines;
    };
    // A name goes on the field's own line unless it holds a %, begins with LIST or has white space
    // at either end. Those go on a line of their own after LIST 3, where they are not taken for a
    // pattern, a keyword or padding. LIST further inside a name is harmless.
    const Case cases[] = {
        {"scan one.traw3D_ss", "data file: scan one.traw3D_ss\n"},
        {"a-b_c.traw3D_ss", "data file: a-b_c.traw3D_ss\n"},
        {"not LIST.traw3D_ss", "data file: not LIST.traw3D_ss\n"},
        {"scan%03d.traw3D_ss", "data file: LIST 3\nscan%03d.traw3D_ss\n"},
        {"100%.traw3D_ss", "data file: LIST 3\n100%.traw3D_ss\n"},
        {"LIST.traw3D_ss", "data file: LIST 3\nLIST.traw3D_ss\n"},
        {" lead.traw3D_ss", "data file: LIST 3\n lead.traw3D_ss\n"},
        {"\ttab.traw3D_ss", "data file: LIST 3\n\ttab.traw3D_ss\n"},
        {"trail.traw3D_ss ", "data file: LIST 3\ntrail.traw3D_ss \n"},
    };
    for (const Case& c : cases) {
        const std::string text = NrrdHeaderText(c.name, {1, 2, 3}, {1, 1, 1});
        const std::string fields = NrrdHeaderText("", {1, 2, 3}, {1, 1, 1});
        // Everything before the data file field is equally long for both names, so the length of
        // fields less the 12 characters of its last line is where that field starts in text.
        EXPECT_EQ(text.substr(fields.size() - std::string("data file: \n").size()), c.lines) << c.name;
    }
}

TEST(NrrdHeader, RefusesANameWithALineBreakAndTakesOnlyTheFileName)
{
    struct Case {
        const char* rawPath;
        const char* name;
        bool refused;
    };
    // Only the last part of the path reaches the header, so a line break in a folder's name
    // passes. A carriage return is refused just as a line feed is.
    const Case cases[] = {
        {"/data/scan.traw3D_ss", "scan.traw3D_ss", false},
        {"/da\nta/scan.traw3D_ss", "scan.traw3D_ss", false},
        {"scan.traw3D_ss", "scan.traw3D_ss", false},
        {"/data/sc\nan.traw3D_ss", "sc\nan.traw3D_ss", true},
        {"/data/sc\ran.traw3D_ss", "sc\ran.traw3D_ss", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NrrdDataFileName(c.rawPath), c.name);
        const Status check = CheckNrrdDataFileName(c.rawPath);
        EXPECT_EQ(!check.ok(), c.refused) << c.rawPath;
        if (c.refused) {
            EXPECT_EQ(check.code(), StatusCode::Refused);
            EXPECT_EQ(check.message(),
                      "cannot export: a NRRD header cannot name a data file with a line break in its name");
        }
    }
}

TEST(NrrdHeader, ReportsAHeaderThatCannotBeWritten)
{
    TempFolder folder;
    OutputFile header;
    // The folder "missing" does not exist, so opening fails, and the message names the .nhdr path
    // and not the raw file.
    const Status result = WriteNrrdHeader(header, folder.file("missing/a.traw3D_ss"), {1, 1, 1}, {1, 1, 1});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message(),
              "cannot open " + folder.file("missing/a.traw3D_ss.nhdr") + " for writing: No such file or directory");
}

TEST(NrrdHeader, PlacesThePlacedExportAndSaysWhatRescaledValuesAre)
{
    ExportPlacement placement;
    placement.origin = {-12.5, 30.25, -80};
    placement.stepX = {0.5, 0, 0};
    placement.stepY = {0, 0.1 + 0.2, 0};
    placement.stepZ = {0, 0, -1.25};
    // The spacing argument has 0.3 where stepY has 0.1 + 0.2, so the expected directions show that
    // the steps are used and the spacings left out. The data file field stays last, as the LIST
    // form needs its names to end the header.
    EXPECT_EQ(NrrdHeaderText("v.traw3D_ss", {4, 3, 2}, {0.5, 0.3, 1.25}, placement,
                             "rescaled: Rescale Slope 1 x stored + Rescale Intercept -1024"),
              "NRRD0004\n"
              "type: short\n"
              "dimension: 3\n"
              "space: left-posterior-superior\n"
              "sizes: 4 3 2\n"
              "space directions: (0.5,0,0) (0,0.30000000000000004,0) (0,0,-1.25)\n"
              "space origin: (-12.5,30.25,-80)\n"
              "encoding: raw\n"
              "endian: little\n"
              "byte skip: 36\n"
              "values:=rescaled: Rescale Slope 1 x stored + Rescale Intercept -1024\n"
              "data file: v.traw3D_ss\n");
}
