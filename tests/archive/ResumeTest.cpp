/*
 * Checks the two halves of resuming a conversion. The first test takes the fingerprint of a small
 * series on disk, changes one property at a time and expects another fingerprint, or an empty one
 * when a file is absent. The others feed hand-made manifest records and file names to the resume
 * functions: one accepted record is spoiled in a single respect per case, and leftover temporaries
 * are told apart by name and by whether their writer still holds them. Each test works in its own
 * temporary folder, so no state passes between them.
 */
#include "archive/Resume.h"
#include "archive/SourceFingerprint.h"
#include "output/OutputFile.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
void Write(const std::string& path, const std::string& text)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement; a later
    // size or time check sees the whole text. An existing file is truncated, not appended to.
    std::ofstream(path, std::ios::binary) << text;
}

void SetModificationTime(const std::string& path, long seconds, long nanoseconds)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

DiscoveredSeries TwoFiles(const TempFolder& folder)
{
    DiscoveredSeries series;
    series.folder = folder.path();
    series.names = {"1", "2"};
    return series;
}
}  // namespace

TEST(SourceFingerprint, ChangesWithANameASizeAModificationTimeOrTheImagesTaken)
{
    TempFolder folder;
    Write(folder.file("1"), "one");
    Write(folder.file("2"), "two");
    // The same text, size and time as file 2, so swapping 2 for 3 in the series changes nothing
    // but the name.
    Write(folder.file("3"), "two");
    SetModificationTime(folder.file("1"), 1000, 0);
    SetModificationTime(folder.file("2"), 1000, 0);
    SetModificationTime(folder.file("3"), 1000, 0);
    const std::string before = SourceFingerprint(TwoFiles(folder));
    ASSERT_EQ(before.size(), 16u);
    EXPECT_EQ(SourceFingerprint(TwoFiles(folder)), before);

    struct Case {
        const char* name;
        std::function<void(DiscoveredSeries&)> change;
    };
    const Case cases[] = {
        {"another file name", [](DiscoveredSeries& s) { s.names[1] = "3"; }},
        {"another size", [&](DiscoveredSeries&) { Write(folder.file("2"), "two!"); }},
        {"a nanosecond later", [&](DiscoveredSeries&) { SetModificationTime(folder.file("2"), 1000, 1); }},
        {"a file fewer", [](DiscoveredSeries& s) { s.names.pop_back(); }},
        {"other frames", [](DiscoveredSeries& s) { s.images = {0, 1}; }},
    };
    for (const Case& c : cases) {
        // Two of the cases change file 2 on disk, so its text and time are put back before every
        // case; otherwise a later case could differ from the first fingerprint because of an
        // earlier one.
        Write(folder.file("2"), "two");
        SetModificationTime(folder.file("2"), 1000, 0);
        DiscoveredSeries series = TwoFiles(folder);
        c.change(series);
        EXPECT_NE(SourceFingerprint(series), before) << c.name;
    }
    DiscoveredSeries missing = TwoFiles(folder);
    // A name without a file gives no fingerprint at all, which the resume test below treats as a
    // source that cannot match.
    missing.names.push_back("gone");
    EXPECT_EQ(SourceFingerprint(missing), "");
}

TEST(Resume, OnlyASeriesRecordedDoneWithTheSameSourceOptionsAndOutputsIsSkipped)
{
    TempFolder out;
    Write(out.file("a.traw3D_ss"), "x");
    ManifestEntry done;
    done.name = "a";
    done.done = true;
    done.fingerprint = "f";
    done.options = "--nrrd";
    done.outputs = {"a.traw3D_ss"};
    // The untouched record must be accepted first; without this the refusals below could pass for
    // a reason common to them all.
    EXPECT_TRUE(AlreadyConverted(&done, "f", "--nrrd", out.path()));

    struct Case {
        const char* name;
        std::function<void(ManifestEntry&)> change;
        std::string fingerprint;
        std::string options;
    };
    // Each case departs from the accepted record in one respect. With the source not examined,
    // both fingerprints are empty and therefore equal, yet that must not count as a match. The
    // output "." exists but is a folder, so existence alone is not enough.
    const Case cases[] = {
        {"failed", [](ManifestEntry& e) { e.done = false; }, "f", "--nrrd"},
        {"changed source", [](ManifestEntry&) {}, "g", "--nrrd"},
        {"source not examined", [](ManifestEntry& e) { e.fingerprint = ""; }, "", "--nrrd"},
        {"other options", [](ManifestEntry&) {}, "f", "--nrrd --flip"},
        {"an output gone", [](ManifestEntry& e) { e.outputs.push_back("a.traw3D_ss.nhdr"); }, "f", "--nrrd"},
        {"an output that is a folder", [](ManifestEntry& e) { e.outputs = {"."}; }, "f", "--nrrd"},
        {"no outputs", [](ManifestEntry& e) { e.outputs.clear(); }, "f", "--nrrd"},
    };
    for (const Case& c : cases) {
        // A copy, so that one case's change does not reach the next.
        ManifestEntry record = done;
        c.change(record);
        EXPECT_FALSE(AlreadyConverted(&record, c.fingerprint, c.options, out.path())) << c.name;
    }
    EXPECT_FALSE(AlreadyConverted(nullptr, "f", "--nrrd", out.path()));
}

TEST(Resume, OnlyTheTemporariesOfTheNamedOutputsAreRemoved)
{
    TempFolder out;
    // The kept names each miss one part of the pattern: no leading dot, another series' output, or
    // no output name at all. The removed ones are a dot, an output name of "a", a dot and six
    // characters.
    const char* kept[] = {"a.traw3D_ss", ".b.traw3D_ss.Q1w2E3", ".hidden", "a.log"};
    const char* removed[] = {".a.traw3D_ss.x1y2z3", ".a.traw3D_ss.nhdr.AbCdEf", ".a.log.123456"};
    for (const char* name : kept)
        Write(out.file(name), "x");
    for (const char* name : removed)
        Write(out.file(name), "x");
    RemoveLeftoverTemporaries(out.path(), {"a"});
    for (const char* name : kept)
        EXPECT_TRUE(PathExists(out.file(name))) << name;
    for (const char* name : removed)
        EXPECT_FALSE(PathExists(out.file(name))) << name;
}

// A temporary whose writer is alive (a second run beside the first, into the same folder) is
// kept; once its writer is gone, killed or not, it is no one's and goes.
TEST(Resume, ATemporaryBeingWrittenIsKept)
{
    TempFolder out;
    OutputFile writer;
    ASSERT_TRUE(writer.Open(out.file("a.traw3D_ss")).ok());
    ASSERT_TRUE(writer.Write("x", 1).ok());
    const auto temporaries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out.path()))
            names.push_back(entry.path().filename().string());
        return names;
    };
    // Only the temporary is there: the final name does not appear before Commit.
    ASSERT_EQ(temporaries().size(), 1u);
    const std::string temporary = temporaries().front();
    RemoveLeftoverTemporaries(out.path(), {"a"});
    EXPECT_TRUE(PathExists(out.file(temporary)));
    // Finished, not yet in place: still its writer's.
    ASSERT_TRUE(writer.Finish().ok());
    RemoveLeftoverTemporaries(out.path(), {"a"});
    EXPECT_TRUE(PathExists(out.file(temporary)));
    ASSERT_TRUE(writer.Commit().ok());
    EXPECT_EQ(temporaries(), std::vector<std::string>{"a.traw3D_ss"});

    // A writer killed outright holds no lock: a copy of its temporary stands for it.
    Write(out.file(temporary), "x");
    RemoveLeftoverTemporaries(out.path(), {"a"});
    EXPECT_FALSE(PathExists(out.file(temporary)));
    EXPECT_TRUE(PathExists(out.file("a.traw3D_ss")));
}
