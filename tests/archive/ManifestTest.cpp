/*
 * Tests the manifest, a file with one JSON line per converted series, from a single line up to a
 * shared file. Entry builds records with awkward text, ManifestLine and ParseManifestLine take
 * them to text and back, and ExpectSameEntry compares the result. The later tests go through
 * ManifestWriter and ReadManifest on real files, covering a broken last line, a second writer and
 * a path that cannot be opened.
 */
#include "archive/ManifestFile.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {
// A done entry has two outputs and no message; a failed one has a message and no outputs, so both
// shapes of the record are covered.
ManifestEntry Entry(const std::string& name, bool done)
{
    ManifestEntry entry;
    entry.name = name;
    entry.uid = "1.2.840.5";
    entry.index = 12;
    // Quotes, a backslash, a newline and lone 0xE9 bytes, which are not valid UTF-8, all need
    // escaping to stay on one ASCII line and come back unchanged.
    entry.source = "/data/a \"quoted\" \\ folder/\xe9t\xe9\n";
    entry.files = 64;
    entry.fingerprint = "0123456789abcdef";
    entry.options = "--size 128 --nrrd";
    entry.outputs = done ? std::vector<std::string>{name + ".traw3D_ss", name + ".traw3D_ss.nhdr"}
                         : std::vector<std::string>{};
    entry.done = done;
    entry.message = done ? "" : "no file exist";
    entry.seconds = 1.25;
    return entry;
}

// Compares field by field, so a failure names the field that differs. A field added to
// ManifestEntry needs a line here to be covered.
void ExpectSameEntry(const ManifestEntry& read, const ManifestEntry& written)
{
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.uid, written.uid);
    EXPECT_EQ(read.index, written.index);
    EXPECT_EQ(read.source, written.source);
    EXPECT_EQ(read.files, written.files);
    EXPECT_EQ(read.fingerprint, written.fingerprint);
    EXPECT_EQ(read.options, written.options);
    EXPECT_EQ(read.outputs, written.outputs);
    EXPECT_EQ(read.done, written.done);
    EXPECT_EQ(read.message, written.message);
    EXPECT_DOUBLE_EQ(read.seconds, written.seconds);
}
}  // namespace

TEST(Manifest, ALineIsOneLineOfAsciiJsonAndReadsBackAsWritten)
{
    for (const bool done : {true, false}) {
        const ManifestEntry written = Entry("Doe_3_T1", done);
        const std::string line = ManifestLine(written);
        ASSERT_EQ(line.back(), '\n');
        // The first newline is also the last character, so the one in source was escaped.
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        for (const char c : line)
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << line;
        ManifestEntry read;
        // The parser is given the line without its newline.
        ASSERT_TRUE(ParseManifestLine(line.substr(0, line.size() - 1), read)) << line;
        ExpectSameEntry(read, written);
    }
}

TEST(Manifest, ALineCutShortOrForeignIsNotRead)
{
    const std::string line = ManifestLine(Entry("a", true));
    ManifestEntry read;
    // The longest cut loses just the newline and the character before it, so even a nearly whole
    // record must be refused.
    for (size_t cut : {size_t{0}, size_t{1}, line.size() / 2, line.size() - 2})
        EXPECT_FALSE(ParseManifestLine(line.substr(0, cut), read)) << cut;
    EXPECT_FALSE(ParseManifestLine("{\"uid\":\"1\"}", read));
    EXPECT_FALSE(ParseManifestLine("[1,2]", read));
}

TEST(Manifest, TheLastLineOfANameCountsAndALineCutByACrashIsEndedBeforeTheNext)
{
    TempFolder folder;
    const std::string path = folder.file("manifest.jsonl");
    const std::string first = ManifestLine(Entry("a", false));
    // A run killed in the middle of its line.
    std::ofstream(path, std::ios::binary) << first << ManifestLine(Entry("b", true)).substr(0, 30);
    {
        // The scope destroys the writer before the file is read back.
        ManifestWriter writer;
        ASSERT_TRUE(writer.Open(path).ok());
        ASSERT_TRUE(writer.Append(Entry("a", true)).ok());
        ASSERT_TRUE(writer.Append(Entry("c", false)).ok());
    }
    const std::string text = FileText(path);
    // The old record is still there byte for byte: opening and appending do not rewrite the file.
    EXPECT_EQ(text.substr(0, first.size()), first);
    const auto entries = ReadManifest(path);
    // Only a and c remain. The fragment of b yields no entry, and the two records of a share one,
    // the later.
    ASSERT_EQ(entries.size(), 2u);
    ExpectSameEntry(entries.at("a"), Entry("a", true));
    ExpectSameEntry(entries.at("c"), Entry("c", false));
    EXPECT_TRUE(ReadManifest(folder.file("none.jsonl")).empty());
}

TEST(Manifest, OneWriterAtATime)
{
    TempFolder folder;
    const std::string path = folder.file("manifest.jsonl");
    {
        // The refusal holds even between two writers in the same process.
        ManifestWriter first;
        ASSERT_TRUE(first.Open(path).ok());
        ManifestWriter second;
        const Status refused = second.Open(path);
        EXPECT_EQ(refused.message(), "another run is writing " + path);
    }
    // The first writer is gone by now, and with it its hold on the path.
    ManifestWriter after;
    EXPECT_TRUE(after.Open(path).ok());
}

TEST(Manifest, AFolderThatCannotHoldItIsAFailure)
{
    ManifestWriter writer;
    const Status opened = writer.Open("/nonexistent-folder/manifest.jsonl");
    EXPECT_FALSE(opened.ok());
    EXPECT_NE(opened.message().find("/nonexistent-folder/manifest.jsonl"), std::string::npos);
}
