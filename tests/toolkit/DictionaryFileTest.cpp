/*
 * Checks ReadDictionaryFile against DCMTK's own loadDictionary. Each test reads the same file into
 * two separate dictionaries, turns every entry into a line of text and compares the two lists,
 * order included. One test uses the dictionary files installed for the toolkit, the other short
 * texts written to a temporary folder. A text that ReadDictionaryFile refuses must also leave its
 * dictionary as it was.
 */
#include "tests/support/TempFolder.h"
#include "toolkit/DictionaryFile.h"
#include "toolkit/LoadDataDictionary.h"

#include <dcmtk/dcmdata/dcdicent.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The dictionary files read without the toolkit's parser: entry for entry what the toolkit's
// reading gives, or nothing at all.
namespace {
// Puts the compared properties of an entry into one line, so that a mismatch shows up readably in
// the test output. Text beyond the buffer is cut off by snprintf, not written past its end.
std::string Described(const DcmDictEntry& entry)
{
    char text[512];
    std::snprintf(text, sizeof text, "%04x,%04x-%04x,%04x %d/%d %s %s %d-%d %s %s", entry.getGroup(),
                  entry.getElement(), entry.getUpperGroup(), entry.getUpperElement(),
                  static_cast<int>(entry.getGroupRangeRestriction()),
                  static_cast<int>(entry.getElementRangeRestriction()), entry.getVR().getVRName(), entry.getTagName(),
                  entry.getVMMin(), entry.getVMMax(), entry.getStandardVersion(),
                  entry.getPrivateCreator() != nullptr ? entry.getPrivateCreator() : "-");
    return text;
}

// Every entry, the plain ones in the dictionary's order, then the repeating ones in theirs.
std::vector<std::string> Entries(DcmDataDictionary& dictionary)
{
    // The order is kept rather than sorted away, so entries stored in another order count as a
    // difference too.
    std::vector<std::string> entries;
    for (DcmHashDictIterator it = dictionary.normalBegin(); it != dictionary.normalEnd(); ++it)
        entries.push_back(Described(**it));
    for (DcmDictEntryListIterator it = dictionary.repeatingBegin(); it != dictionary.repeatingEnd(); ++it)
        entries.push_back("repeating " + Described(**it));
    return entries;
}
}  // namespace

TEST(DictionaryFile, ReadsTheStandardFilesAsTheToolkitDoes)
{
    const std::vector<std::string> files = DictionaryPathEntries(DCM_DICT_DEFAULT_PATH);
    // Without any file the loop below would pass having compared nothing.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // The two OFFalse arguments keep the built-in and the external dictionaries out, so the
        // file under test supplies the entries being compared.
        DcmDataDictionary toolkit(OFFalse, OFFalse);
        ASSERT_TRUE(toolkit.loadDictionary(file.c_str()));
        DcmDataDictionary ours(OFFalse, OFFalse);
        ASSERT_TRUE(ReadDictionaryFile(ours, file));
        // Two nearly empty dictionaries would also compare equal; the count rules that out.
        EXPECT_GT(ours.numberOfEntries(), 1000);
        EXPECT_EQ(Entries(ours), Entries(toolkit));
    }
}

TEST(DictionaryFile, ReadsEveryFormAsTheToolkitDoesOrLeavesTheFileToIt)
{
    struct Case {
        const char* name;
        const char* text;
        // Whether ReadDictionaryFile must accept the text; false means it returns false and adds
        // nothing.
        bool taken;
    };
    // The accepted text gathers the forms in one file: comments, blank lines, missing trailing
    // fields, a CRLF ending, blanks inside the tag, ranges with and without a restrictor, and
    // private creators, one holding a comma and one empty. Each refused text has a single line
    // with one departure, so a failure points at that form.
    const Case cases[] = {
        {"every form the standard files use, and more",
         "# a comment\n"
         "\n"
         "   # an indented comment\n"
         "(0008,0016)\tUI\tSOPClassUID\t1\tDICOM\n"
         "(0010,0010)\tPN\tPatient Name\t1\n"
         "(0010,0020)\tLO\tPatientID\r\n"
         " ( 6000-60ff , 3000 ) \tOB/OW\tOverlayData\t1\tDICOM\n"
         "(6001-o-60ff,0010)\tLO\tPrivateCreator\t1\tPrivate\n"
         "(1000-u-10ff,0000-e-00ff)\tUS\tRanges\t1-n\tDICOM\n"
         "(0020,3100-31FF)\tCS\tEvenElements\t2-2n\tACR/NEMA2\n"
         "(0029,\"SIEMENS CSA HEADER\",10)\tOB\tCSAImageHeaderType\t1\tPrivateTag\n"
         "(0029, \"A,B\" ,11)\tSH\tCommaCreator\t2n\tPrivateTag\n"
         "(0029,\"\",12)\tSH\tEmptyCreator\tn\tPrivateTag\n"
         "(0028,0010)\tUS\tRowsAgain\t 1 - 3 \t DICOM \n",
         true},
        {"a VR the toolkit does not know", "(0008,0016)\tQQ\tName\t1\tDICOM\n", false},
        {"a 0x prefix", "(0x0008,0016)\tUI\tName\t1\tDICOM\n", false},
        {"six fields", "(0008,0016)\tUI\tName\t1\tDICOM\textra\n", false},
        {"two fields", "(0008,0016)\tUI\n", false},
        {"a VM of another form", "(0008,0016)\tUI\tName\t1-3x\tDICOM\n", false},
        {"a restrictor of another letter", "(6000-x-60ff,3000)\tOB\tName\t1\tDICOM\n", false},
        {"no closing bracket", "(0008,0016\tUI\tName\t1\tDICOM\n", false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.file("case.dic");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before it is read. Truncation lets every case reuse the same file name.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        DcmDataDictionary ours(OFFalse, OFFalse);
        // Taken before the reading, as the state a refused file has to leave behind, whatever a
        // new dictionary already holds.
        const std::vector<std::string> empty = Entries(ours);
        EXPECT_EQ(ReadDictionaryFile(ours, file), c.taken);
        if (!c.taken) {
            EXPECT_EQ(Entries(ours), empty);
            continue;
        }
        DcmDataDictionary toolkit(OFFalse, OFFalse);
        EXPECT_TRUE(toolkit.loadDictionary(file.c_str()));
        EXPECT_EQ(Entries(ours), Entries(toolkit));
    }
}
