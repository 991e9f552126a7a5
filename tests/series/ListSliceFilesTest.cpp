/*
 * Creates files, folders, links and fifos in a temporary folder and compares the names
 * ListSliceFiles returns, and the lines it prints, with the expected ones. Together the tests fix
 * the sort order that decides the order of slices in a volume, the rule for which names count, and
 * what happens to a folder or an entry that cannot be used.
 */
#include "series/ListSliceFiles.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

TEST(ListSliceFiles, SortsShorterNamesFirstThenByUnsignedBytes)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> sorted;
    };
    // Length decides first: "2.dcm" has 5 characters and "10.dcm" 6, so 2 comes before 10 without
    // any parsing of numbers. For equal lengths bytes decide, and 'B' (0x42) is below 'a' (0x61).
    const Case cases[] = {
        {{"10.dcm", "2.dcm", "1.dcm"}, {"1.dcm", "2.dcm", "10.dcm"}},
        {{"IM_a.dcm", "IM_B.dcm"}, {"IM_B.dcm", "IM_a.dcm"}},
        {{"x.dcm", "x.DCM"}, {"x.DCM", "x.dcm"}},
        {{"IM_10.dcm", "IM_9.dcm"}, {"IM_9.dcm", "IM_10.dcm"}},
        {{"\xE9.dcm", "z.dcm"}, {"z.dcm", "\xE9.dcm"}},  // bytes above 127 sort after ASCII
    };
    for (const Case& c : cases) {
        TempFolder folder;
        for (const std::string& name : c.names)
            std::ofstream(folder.file(name)) << "x";
        std::vector<std::string> names;
        ListSliceFiles(folder.path(), names);
        EXPECT_EQ(names, c.sorted);
    }
}

TEST(ListSliceFiles, TakesOnlyVisibleFilesEndingInDcmOrDCM)
{
    TempFolder folder;
    for (const char* name : {"a.dcm", "b.DCM", "c.Dcm", "d.dcm.bak", "dcm", ".e.dcm"})
        std::ofstream(folder.file(name)) << "x";
    // The name alone is not enough: a folder called f.dcm and a link to it are left out, while
    // h.dcm, a link to a regular file, is kept under its own name.
    std::filesystem::create_directory(folder.file("f.dcm"));
    std::filesystem::create_directory_symlink(folder.file("f.dcm"), folder.file("g.dcm"));
    std::filesystem::create_symlink(folder.file("a.dcm"), folder.file("h.dcm"));

    std::vector<std::string> names;
    ListSliceFiles(folder.path(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"a.dcm", "b.DCM", "h.dcm"}));
}

TEST(ListSliceFiles, ReportsAFolderThatCannotBeListed)
{
    TempFolder folder;
    // The entry already in the list shows that a failed listing leaves the caller's names as they
    // were.
    std::vector<std::string> names = {"kept"};
    StderrCapture console;
    ListSliceFiles(folder.file("absent"), names);
    EXPECT_EQ(console.text(), "error " + folder.file("absent") + "\n");
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

TEST(ListSliceFiles, SkipsWhatIsNotARegularFileWithALine)
{
    TempFolder folder;
    std::ofstream(folder.file("a.dcm")) << "x";
    // Opening a fifo that has no writer blocks, and /dev/zero never ends, so such entries must be
    // dropped before a reader opens them.
    ASSERT_EQ(mkfifo(folder.file("z.dcm").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0600), 0);  // not a slice name: no line
    std::filesystem::create_symlink("/dev/zero", folder.file("zero.dcm"));
    std::filesystem::create_symlink(folder.file("absent"), folder.file("b.dcm"));
    std::filesystem::create_directory(folder.file("c.dcm"));  // folders stay silent

    std::vector<std::string> names;
    StderrCapture console;
    ListSliceFiles(folder.path(), names);
    // The lines come in the same order as slice names, shorter first, and not in the order of
    // creation. b.dcm is a link whose target does not exist.
    EXPECT_EQ(console.text(), "skipped " + folder.file("b.dcm") + ": not a regular file\n" +
                                  "skipped " + folder.file("z.dcm") + ": not a regular file\n" +
                                  "skipped " + folder.file("zero.dcm") + ": not a regular file\n");
    EXPECT_EQ(names, std::vector<std::string>{"a.dcm"});
}
