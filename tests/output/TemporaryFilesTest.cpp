#include "output/TemporaryFiles.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// As many temporaries as a run writes at once are listed (48 jobs writing a file and its NRRD
// header each, say), however many blocks of slots they take; a table of 16 left the rest
// behind after a signal.
TEST(TemporaryFiles, RemovesWhatIsListedAndNothingElse)
{
    TempFolder folder;
    const int count = 6 * TemporaryFiles::kSlots + 1;
    std::vector<int> slots;
    for (int i = 0; i < count; ++i) {
        const std::string path = folder.file("t" + std::to_string(i));
        std::ofstream(path) << i;
        slots.push_back(TemporaryFiles::Add(path.c_str()));
        EXPECT_NE(slots.back(), -1) << i;
    }
    TemporaryFiles::Remove(slots[0]);
    TemporaryFiles::Remove(slots[count - 1]);
    EXPECT_EQ(TemporaryFiles::Add(std::string(TemporaryFiles::kPathBytes, 'x').c_str()), -1);
    TemporaryFiles::UnlinkAll();
    EXPECT_TRUE(PathExists(folder.file("t0")));
    for (int i = 1; i < count - 1; ++i)
        EXPECT_FALSE(PathExists(folder.file("t" + std::to_string(i)))) << i;
    EXPECT_TRUE(PathExists(folder.file("t" + std::to_string(count - 1))));
    // Every slot is free again, and taken again first to last.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(TemporaryFiles::Add("/nonexistent/path"), i);
    TemporaryFiles::UnlinkAll();
}
