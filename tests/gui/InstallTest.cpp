// `cmake --install`: the two programs, stripped, the icon among the desktop's icons and the
// desktop entry that names both and offers the window for folders.
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace std::chrono_literals;

TEST(Install, PutsTheProgramsTheIconAndTheDesktopEntryInPlace)
{
    TempFolder prefix;
    ChildProcess install({QUARNEL_CMAKE, "--install", QUARNEL_BUILD_DIR, "--prefix", prefix.path()}, {});
    ASSERT_EQ(install.Wait(60s), 0) << install.err();
    for (const char* program : {"bin/quarnel", "bin/quarnel-cli"}) {
        EXPECT_EQ(access(prefix.file(program).c_str(), X_OK), 0) << program;
        const std::optional<std::string> sections = RunToEnd({"readelf", "-S", "-W", prefix.file(program)}, {}, 60s);
        ASSERT_TRUE(sections.has_value()) << program;
        EXPECT_EQ(sections->find(".symtab"), std::string::npos) << program;
        EXPECT_EQ(sections->find(".debug_info"), std::string::npos) << program;
    }
    const std::string resources = std::string(QUARNEL_SOURCE_DIR) + "/window/resources/";
    EXPECT_EQ(FileText(prefix.file("share/icons/hicolor/scalable/apps/quarnel.svg")), FileText(resources + "quarnel.svg"));
    const std::string entry = FileText(prefix.file("share/applications/quarnel.desktop"));
    EXPECT_EQ(entry, FileText(resources + "quarnel.desktop"));
    // One main category (Science), and file managers offer "Open with" on a folder.
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=quarnel %f\n", "\nIcon=quarnel\n",
                             "\nCategories=Science;MedicalSoftware;\n", "\nMimeType=inode/directory;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
}
