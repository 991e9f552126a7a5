// Files that DCMTK would block on or churn through are refused
// before it reads them; every DICOM file, with or without meta header, still reaches it.
#include "loading/ScreenSliceFile.h"
#include "loading/TDicomSlice.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <dcmtk/dcmdata/dcfilefo.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {
const char kCannotOpen[] = "cannot open the file!!!";

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// opened at once. Empty bytes still create an empty file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// What TDicomSlice printed while opening path, and whether it opened it.
struct Opening {
    std::string console;
    bool opened = false;
};

// The capture starts before the slice is constructed and is read while both are alive, so console
// holds what the constructor printed and nothing from a destructor.
Opening Open(const std::string& path)
{
    StderrCapture console;
    const TDicomSlice slice(path);
    Opening opening;
    opening.opened = slice.dataset != nullptr;
    opening.console = console.text();
    return opening;
}
}  // namespace

TEST(ScreenSliceFile, RefusesWhatIsPlainlyNotDicomAndKeepsEveryDicomFile)
{
    TempFolder folder;
    WriteBytes(folder.file("zeros.dcm"), std::vector<uint8_t>(64 * 1024, 0));
    WriteBytes(folder.file("empty.dcm"), {});
    std::ofstream(folder.file("text.dcm")) << "this is not a DICOM file at all\n";
    WriteSlice(folder.path(), "meta.dcm", DicomSliceFields());
    DicomSliceFields bare;
    bare.encoding = DicomEncoding::NoMetaHeader;
    WriteSlice(folder.path(), "bare.dcm", bare);
    for (const auto& [name, syntax] :
         {std::pair{"explicit.dcm", EXS_LittleEndianExplicit}, std::pair{"big.dcm", EXS_BigEndianExplicit}}) {
        // Saving the dataset alone writes no meta header, so these two files start directly with
        // data elements in the given transfer syntax. They are made from meta.dcm, which must
        // therefore be written first.
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(folder.file("meta.dcm").c_str()).good());
        ASSERT_TRUE(file.getDataset()->saveFile(folder.file(name).c_str(), syntax).good());
    }
    std::vector<uint8_t> withoutPreamble = FileBytes(folder.file("meta.dcm"));
    // Cuts the 128-byte preamble and the four bytes "DICM", 128 + 4 = 132, so that the file begins
    // with the first element of its meta header.
    withoutPreamble.erase(withoutPreamble.begin(), withoutPreamble.begin() + 132);
    WriteBytes(folder.file("nopreamble.dcm"), withoutPreamble);

    struct Case {
        const char* name;
        SliceFileVerdict verdict;
    };
    const Case cases[] = {
        {"zeros.dcm", SliceFileVerdict::NotDicom},
        {"empty.dcm", SliceFileVerdict::NotDicom},
        {"text.dcm", SliceFileVerdict::NotDicom},
        {"meta.dcm", SliceFileVerdict::Readable},
        {"bare.dcm", SliceFileVerdict::Readable},  // implicit VR, no meta header
        {"explicit.dcm", SliceFileVerdict::Readable},
        {"big.dcm", SliceFileVerdict::Readable},
        {"nopreamble.dcm", SliceFileVerdict::Readable},
        {"absent.dcm", SliceFileVerdict::Readable},  // DCMTK says it cannot open it, as before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenSliceFile(folder.file(c.name)), c.verdict);
        const Opening opening = Open(folder.file(c.name));
        // Readable means only that DCMTK may try: absent.dcm passes the screening and still yields
        // no dataset. The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(opening.opened, c.verdict == SliceFileVerdict::Readable && c.name != std::string("absent.dcm"));
        if (c.verdict != SliceFileVerdict::Readable) {
            EXPECT_EQ(opening.console, kCannotOpen);  // at once: none of DCMTK's lines either
        }
    }
}

// A FIFO without a writer blocks a plain open for reading, and /dev/zero never reaches an end, so
// a screening that opened or read them like ordinary files would hang here instead of failing an
// expectation. The folder covers a path that exists but holds no bytes to read. Each path is tried
// twice, by the screening itself and through TDicomSlice, which must give the same short message
// as for a file that is not DICOM.
TEST(ScreenSliceFile, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.file("fifo.dcm").c_str(), 0600), 0);
    for (const std::string& path : {folder.file("fifo.dcm"), std::string("/dev/zero"), folder.path()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ScreenSliceFile(path), SliceFileVerdict::NotRegular);
        const Opening opening = Open(path);
        EXPECT_FALSE(opening.opened);
        EXPECT_EQ(opening.console, kCannotOpen);
    }
}
