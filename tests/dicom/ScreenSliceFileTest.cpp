// Files that DCMTK would block on, churn through or overflow its stack on are refused
// before it reads them; every DICOM file, with or without meta header, still reaches it.
#include "dicom/ScreenSliceFile.h"
#include "dicom/TDicomSlice.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {
const char kCannotOpen[] = "cannot open the file!!!";
const char kTooDeep[] = "sequences nested deeper than 64 levels\ncannot open the file!!!";

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A readable 4 x 4 slice with depth sequences nested in one another, one item each.
void WriteNested(const std::string& path, int depth, E_TransferSyntax syntax, E_EncodingType lengths, bool metaHeader)
{
    WriteSlice(path.substr(0, path.rfind('/')), path.substr(path.rfind('/') + 1), DicomSliceFields());
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.c_str()).good());
    DcmItem* item = file.getDataset();
    for (int level = 0; level < depth; ++level) {
        DcmItem* inner = nullptr;
        ASSERT_TRUE(item->findOrCreateSequenceItem(DCM_ReferencedImageSequence, inner, 0).good());
        item = inner;
    }
    const OFCondition saved = metaHeader ? file.saveFile(path.c_str(), syntax, lengths)
                                         : file.getDataset()->saveFile(path.c_str(), syntax, lengths);
    ASSERT_TRUE(saved.good()) << saved.text();
}

void Put16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    Put16(bytes, static_cast<uint16_t>(value & 0xFFFF));
    Put16(bytes, static_cast<uint16_t>(value >> 16));
}

// Explicit VR little endian, written byte by byte: DCMTK's own writer would recurse as deep.
enum class Nest { UndefinedLengths, DefinedLengths, UnknownVR, InMetaHeader };

// The bytes of depth sequences nested in one another. UnknownVR: VR UN with undefined
// lengths, whose content DCMTK reads as implicit VR (there every tag but the item tags is
// one the dictionary knows as a sequence). InMetaHeader: undefined lengths, the outermost
// sequence in group 0002.
std::vector<uint8_t> NestBytes(int depth, Nest nest)
{
    const uint32_t undefined = 0xFFFFFFFF;
    std::vector<uint8_t> inner;
    for (int level = depth - 1; level >= 0; --level) {
        std::vector<uint8_t> outer;
        Put16(outer, nest == Nest::InMetaHeader && level == 0 ? 0x0002 : 0x0008);
        Put16(outer, nest == Nest::InMetaHeader && level == 0 ? 0x9999 : 0x1140);
        const bool explicitVR = nest != Nest::UnknownVR || level == 0;
        if (explicitVR) {
            outer.push_back(nest == Nest::UnknownVR ? 'U' : 'S');
            outer.push_back(nest == Nest::UnknownVR ? 'N' : 'Q');
            Put16(outer, 0);
        }
        const bool defined = nest == Nest::DefinedLengths;
        Put32(outer, defined ? static_cast<uint32_t>(inner.size() + 8) : undefined);
        Put16(outer, 0xFFFE);
        Put16(outer, 0xE000);
        Put32(outer, defined ? static_cast<uint32_t>(inner.size()) : undefined);
        outer.insert(outer.end(), inner.begin(), inner.end());
        if (!defined) {
            for (const uint16_t delimiter : {0xE00D, 0xE0DD}) {
                Put16(outer, 0xFFFE);
                Put16(outer, delimiter);
                Put32(outer, 0);
            }
        }
        inner.swap(outer);
    }
    return inner;
}

// A slice file with the nest appended to its dataset (Pixel Data stays where it is: the
// appended tags come after it and out of order, which DCMTK reads all the same), or put first
// in its file meta header, which DCMTK reads as a dataset too.
void WriteNestBytes(const std::string& path, int depth, Nest nest)
{
    WriteSlice(path.substr(0, path.rfind('/')), path.substr(path.rfind('/') + 1), DicomSliceFields());
    std::vector<uint8_t> bytes = FileBytes(path);
    const std::vector<uint8_t> nested = NestBytes(depth, nest);
    bytes.insert(nest == Nest::InMetaHeader ? bytes.begin() + 132 : bytes.end(), nested.begin(), nested.end());
    WriteBytes(path, bytes);
}

// What TDicomSlice printed while opening path, and whether it opened it.
struct Opening {
    std::string console;
    bool opened = false;
};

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
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(folder.file("meta.dcm").c_str()).good());
        ASSERT_TRUE(file.getDataset()->saveFile(folder.file(name).c_str(), syntax).good());
    }
    std::vector<uint8_t> withoutPreamble = FileBytes(folder.file("meta.dcm"));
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
        {"absent.dcm", SliceFileVerdict::Readable},  // DCMTK then says it cannot open it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenSliceFile(folder.file(c.name)), c.verdict);
        const Opening opening = Open(folder.file(c.name));
        EXPECT_EQ(opening.opened, c.verdict == SliceFileVerdict::Readable && c.name != std::string("absent.dcm"));
        if (c.verdict != SliceFileVerdict::Readable) {
            EXPECT_EQ(opening.console, kCannotOpen);  // at once: none of DCMTK's lines either
        }
    }
}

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

TEST(ScreenSliceFile, RefusesSequencesNestedDeeperThan64LevelsInEveryEncoding)
{
    struct Case {
        const char* name;
        E_TransferSyntax syntax;
        bool metaHeader;
    };
    const Case cases[] = {
        {"explicit little endian", EXS_LittleEndianExplicit, true},
        {"implicit little endian", EXS_LittleEndianImplicit, true},
        {"explicit big endian", EXS_BigEndianExplicit, true},
        {"deflated", EXS_DeflatedLittleEndianExplicit, true},
        {"no meta header", EXS_LittleEndianImplicit, false},
    };
    for (const Case& c : cases) {
        for (const E_EncodingType lengths : {EET_UndefinedLength, EET_ExplicitLength}) {
            SCOPED_TRACE(std::string(c.name) + (lengths == EET_UndefinedLength ? ", undefined" : ", defined"));
            TempFolder folder;
            WriteNested(folder.file("64.dcm"), 64, c.syntax, lengths, c.metaHeader);
            WriteNested(folder.file("65.dcm"), 65, c.syntax, lengths, c.metaHeader);
            EXPECT_EQ(ScreenSliceFile(folder.file("64.dcm")), SliceFileVerdict::Readable);
            EXPECT_EQ(ScreenSliceFile(folder.file("65.dcm")), SliceFileVerdict::NestedTooDeep);

            const Opening deepest = Open(folder.file("64.dcm"));
            EXPECT_TRUE(deepest.opened);
            EXPECT_EQ(deepest.console, "");
            const Opening tooDeep = Open(folder.file("65.dcm"));
            EXPECT_FALSE(tooDeep.opened);
            EXPECT_EQ(tooDeep.console, kTooDeep);
        }
    }
}

// 10,000 levels (368 KB with undefined lengths) overflowed the stack inside DCMTK's reader.
TEST(ScreenSliceFile, RefusesTenThousandNestedSequencesWithoutCrashing)
{
    for (const Nest nest : {Nest::UndefinedLengths, Nest::DefinedLengths, Nest::UnknownVR, Nest::InMetaHeader}) {
        SCOPED_TRACE(static_cast<int>(nest));
        TempFolder folder;
        WriteNestBytes(folder.file("deep.dcm"), 10000, nest);
        WriteNestBytes(folder.file("shallow.dcm"), 64, nest);
        EXPECT_EQ(ScreenSliceFile(folder.file("shallow.dcm")), SliceFileVerdict::Readable);

        const Opening deep = Open(folder.file("deep.dcm"));
        EXPECT_FALSE(deep.opened);
        EXPECT_EQ(deep.console, kTooDeep);
    }
}
