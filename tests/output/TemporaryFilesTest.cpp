/*
 * Fills the TemporaryFiles table with real files until it refuses one, then checks which files
 * survive unlinking. The table is reached through static calls alone, so the test relies on
 * finding it empty and empties it again at the end.
 */
#include "output/TemporaryFiles.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

TEST(TemporaryFiles, RemovesWhatIsListedAndNothingElse)
{
    TempFolder folder;
    std::vector<int> slots;
    for (int i = 0; i < TemporaryFiles::kSlots + 1; ++i) {
        const std::string path = folder.file("t" + std::to_string(i));
        std::ofstream(path) << i;
        slots.push_back(TemporaryFiles::Add(path.c_str()));
    }
    // The table is full: the last path is not listed.
    EXPECT_EQ(slots.back(), -1);
    TemporaryFiles::Remove(slots[0]);
    // With its terminator this path takes kPathBytes + 1 bytes. Slot 0 was just freed, so -1 here
    // comes from the length.
    EXPECT_EQ(TemporaryFiles::Add(std::string(TemporaryFiles::kPathBytes, 'x').c_str()), -1);
    TemporaryFiles::UnlinkAll();
    EXPECT_TRUE(PathExists(folder.file("t0")));
    for (int i = 1; i < TemporaryFiles::kSlots; ++i)
        EXPECT_FALSE(PathExists(folder.file("t" + std::to_string(i)))) << i;
    EXPECT_TRUE(PathExists(folder.file(std::string("t") + std::to_string(TemporaryFiles::kSlots))));
    // Every slot is free again.
    for (int i = 0; i < TemporaryFiles::kSlots; ++i) {
        const int slot = TemporaryFiles::Add("/nonexistent/path");
        EXPECT_NE(slot, -1);
    }
    TemporaryFiles::UnlinkAll();
}
