// `cmake --install`: the two programs as the build made them (a package strips them itself,
// keeping their debug information apart), or stripped when asked; their manual pages and
// completion, the license, the icon among the desktop's icons, the desktop entry that offers
// the window for folders, and the metainfo that software centres read, each valid.
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {
// Whether the program carries its symbols and debug information (readelf's section list).
std::optional<bool> HasSymbols(const std::string& program)
{
    const std::optional<std::string> sections = RunToEnd({"readelf", "-S", "-W", program}, {}, 60s);
    if (!sections.has_value())
        return std::nullopt;
    return sections->find(".symtab") != std::string::npos && sections->find(".debug_info") != std::string::npos;
}
}  // namespace

TEST(Install, PutsTheProgramsTheirPagesTheIconTheDesktopEntryAndTheMetainfoInPlace)
{
    TempFolder prefix;
    ChildProcess install({QUARNEL_CMAKE, "--install", QUARNEL_BUILD_DIR, "--prefix", prefix.path()}, {});
    ASSERT_EQ(install.Wait(60s), 0) << install.err();
    for (const char* program : {"bin/quarnel", "bin/quarnel-cli"}) {
        EXPECT_EQ(access(prefix.file(program).c_str(), X_OK), 0) << program;
        EXPECT_EQ(HasSymbols(prefix.file(program)), std::optional<bool>(true)) << program;
    }
    const std::string resources = std::string(QUARNEL_SOURCE_DIR) + "/window/resources/";
    EXPECT_EQ(FileText(prefix.file("share/icons/hicolor/scalable/apps/quarnel.svg")), FileText(resources + "quarnel.svg"));
    const std::string entry = FileText(prefix.file("share/applications/quarnel.desktop"));
    EXPECT_EQ(entry, FileText(resources + "quarnel.desktop"));
    // One main category (Science), and file managers offer "Open with" on a folder.
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=quarnel %f\n", "\nIcon=quarnel\n",
                             "\nCategories=Science;MedicalSoftware;\n", "\nMimeType=inode/directory;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    const std::string docs = QUARNEL_CLI_DOCS_DIR;
    for (const char* page : {"quarnel-cli.1.gz", "quarnel.1.gz"})
        EXPECT_EQ(FileText(prefix.file(std::string("share/man/man1/") + page)), FileText(docs + "/" + page)) << page;
    EXPECT_EQ(FileText(prefix.file("share/bash-completion/completions/quarnel-cli")), FileText(docs + "/quarnel-cli.bash"));
    EXPECT_EQ(FileText(prefix.file("share/doc/quarnel/copyright")), FileText(QUARNEL_SOURCE_DIR "/LICENSE"));
    const std::string metainfo = prefix.file("share/metainfo/org.quarnel.quarnel.metainfo.xml");
    EXPECT_NE(FileText(metainfo).find("<release version=\"" QUARNEL_VERSION "\""), std::string::npos);
    EXPECT_NE(FileText(metainfo).find("<launchable type=\"desktop-id\">quarnel.desktop</launchable>"),
              std::string::npos);

#ifdef QUARNEL_PYTHON_MODULE
    // The Python module where Debian's Python looks for modules under the prefix.
    const std::string module = QUARNEL_PYTHON_MODULE;
    const std::string moduleName = module.substr(module.rfind('/') + 1);
    EXPECT_EQ(FileText(prefix.file("lib/python3/dist-packages/" + moduleName)), FileText(module));
#endif

    // Valid by the checkers Debian's packages are held to, where they are installed.
    if (OnPath("desktop-file-validate")) {
        ChildProcess check({"desktop-file-validate", prefix.file("share/applications/quarnel.desktop")}, {});
        EXPECT_EQ(check.Wait(60s), 0) << check.out() << check.err();
        EXPECT_EQ(check.out() + check.err(), "");
    }
    if (OnPath("appstreamcli")) {
        ChildProcess check({"appstreamcli", "validate", "--no-net", "--pedantic", metainfo}, {});
        EXPECT_EQ(check.Wait(60s), 0) << check.out() << check.err();
        EXPECT_EQ(check.out().find("pedantic"), std::string::npos) << check.out();
    }
}

TEST(Install, StripsTheProgramsWhenAsked)
{
    TempFolder prefix;
    ChildProcess install({QUARNEL_CMAKE, "--install", QUARNEL_BUILD_DIR, "--prefix", prefix.path(), "--strip"}, {});
    ASSERT_EQ(install.Wait(60s), 0) << install.err();
    for (const char* program : {"bin/quarnel", "bin/quarnel-cli"})
        EXPECT_EQ(HasSymbols(prefix.file(program)), std::optional<bool>(false)) << program;
}
