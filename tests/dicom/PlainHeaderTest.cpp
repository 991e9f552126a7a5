// The plain reader of element headers against the toolkit's parse: wherever it vouches for a
// file, its record is the toolkit's, field for field and text for text. Checked on files
// written here, on each of them with values and bytes changed, and on the real files in
// Debian's pydicom, nibabel and heudiconv packages.
#include "DicomSliceWriter.h"
#include "SiemensCsaWriter.h"
#include "tests/support/TempFolder.h"

#include "dicom/PlainHeader.h"
#include "dicom/PositionedFileStream.h"
#include "dicom/ReadHeaderRecord.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcvrobow.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Prints 17 significant digits, enough that two different finite doubles never give the same text.
// Comparing the texts of Describe is therefore as strict as comparing the values; a stream's
// default six digits would hide small differences. It also tells -0 from 0, and lets two NaNs
// match, which == would not.
std::string Number(double value)
{
    // The longest finite result has a sign, 17 digits, a point and an exponent such as e-308: 24
    // characters and the closing null.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void Put(std::ostringstream& out, const SlicePlacement& placement)
{
    out << placement.hasPosition << placement.hasOrientation << placement.orientationUnreadable;
    for (const double v : placement.position)
        out << ' ' << Number(v);
    for (const double v : placement.orientation)
        out << ' ' << Number(v);
    out << '\n';
}

// An absent value becomes a lone '-', which no number prints as, so a field that was never set
// differs from one read as 0.
template <typename T>
void Put(std::ostringstream& out, const std::optional<T>& value)
{
    if (value)
        out << Number(static_cast<double>(*value));
    else
        out << '-';
    out << '\n';
}

// Every field of a record, as text to compare and to show where two differ.
std::string Describe(const ImageHeader& h)
{
    // VouchedAlike compares this text line by line, so the line breaks decide how much a failure
    // shows. A new field of the record is compared only once it is written here. Some texts stand
    // in brackets, so that blanks at their ends can be seen.
    std::ostringstream out;
    out << "kind " << static_cast<int>(h.kind) << "\nopening [" << h.openingText << "]\nfile " << h.file.first << ' '
        << h.file.second << "\nsop " << h.sopInstanceUid << "\nseries " << h.seriesUid << "\nstudy " << h.studyUid
        << "\nnumber " << h.seriesNumber << "\ndescription " << h.description << "\nmodality " << h.modality
        << "\npatient " << h.patientName << "\ndate " << h.studyDate << "\ntype " << h.imageType << "\necho "
        << h.echoNumber << " acquisition " << h.acquisitionNumber << " temporal " << h.temporalPosition << "\nb "
        << Number(h.diffusionBValue) << " direction " << h.hasDiffusionDirection;
    for (const double v : h.diffusionDirection)
        out << ' ' << Number(v);
    out << "\nmosaic " << h.mosaic << "\nsize " << h.columns << ' ' << h.rows << ' ' << h.numberOfFrames << ' '
        << h.imageColumns << ' ' << h.imageRows << "\nspacing " << Number(h.pixelSpacing[0]) << ' '
        << Number(h.pixelSpacing[1]) << "\nposition";
    for (const double v : h.imagePosition)
        out << ' ' << Number(v);
    out << "\nplacement ";
    Put(out, h.placement);
    // Of the layout, this compares the kind, the number of images and the problem text.
    out << "between " << Number(h.spacingBetweenSlices) << " thickness " << Number(h.sliceThickness) << "\nlayout "
        << static_cast<int>(h.layout.kind) << ' ' << h.layout.images.size() << " [" << h.layoutProblem << "]\n";
    const SeriesAttributes& a = h.attributes;
    out << "attributes " << a.modality << '|' << a.description << '|' << a.hasRescale << a.rescaleUnreadable << ' '
        << Number(a.rescaleSlope) << ' ' << Number(a.rescaleIntercept) << ' ' << a.hasWindow << ' '
        << Number(a.windowCenter) << ' ' << Number(a.windowWidth) << ' ' << a.bitsAllocated << a.signedSamples << '\n';
    Put(out, a.first);
    // Two readings may hold different objects in opened, so only whether there is one goes into
    // the text, not the pointer.
    out << "attributes text [" << h.attributesText << "]\nwords " << h.words.offset << ' ' << h.words.isSigned
        << "\nfingerprint " << h.fingerprint.size << ' ' << h.fingerprint.modified << ' ' << h.fingerprint.checksum
        << "\ncompressed " << h.compressed << " opened " << (h.opened != nullptr) << '\n';
    const AcquisitionFields& q = h.acquisition;
    out << "acquisition " << q.manufacturer << '|' << q.modelName << '|' << q.protocolName << '|' << q.acquisitionTime
        << '|' << q.scanningSequence << '|' << q.sequenceName << '|' << q.phaseEncodingAxis << '|' << q.patientId << '|'
        << q.patientBirthDate << "\ntypes";
    // Brackets around each value keep the borders visible: one value "A B" and the two values "A"
    // and "B" give different lines.
    for (const std::string& type : q.imageType)
        out << " [" << type << ']';
    out << "\nseries number ";
    Put(out, q.seriesNumber);
    // Pointers avoid copying the optionals. They must all be of one type, or the list's type
    // cannot be deduced; a field of another type needs its own Put, as seriesNumber has.
    for (const auto* value : {&q.magneticFieldStrength, &q.echoTime, &q.repetitionTime, &q.inversionTime, &q.flipAngle,
                              &q.bandwidthPerPixelPhaseEncode, &q.csaBValue})
        Put(out, *value);
    // Three states in one number: -1 for absent, 0 for false, 1 for true. The two lists after it
    // are compared by their lengths.
    out << (q.phaseEncodingPositive ? static_cast<int>(*q.phaseEncodingPositive) : -1) << ' '
        << q.mosaicAcquisitionTimes.size() << ' ' << q.csaGradientDirection.size() << '\n';
    return out.str();
}

// Whether the plain reader vouches for the file; where it does, its record must be the toolkit's.
bool VouchedAlike(const std::string& path)
{
    // Both readers get the same open file and the same KeepFile, so a difference between the
    // records comes from the reading, not from the input.
    const auto file = std::make_shared<const PositionedFile>(path);
    // No record means that the plain reader does not vouch for the file. That is no failure here,
    // and the toolkit is not asked; callers that expect a record check the returned value.
    const std::optional<ImageHeader> plain = ReadPlainImageHeader(file, KeepFile::Closed);
    if (!plain)
        return false;
    std::istringstream plainLines(Describe(*plain));
    std::istringstream toolkitLines(Describe(ReadToolkitImageHeader(file, KeepFile::Closed)));
    std::string plainLine;
    std::string toolkitLine;
    // Stops at the first difference, because one extra line break inside a value would shift all
    // lines after it. If the plain text ends early, plainLine stays empty and is compared as such.
    while (std::getline(toolkitLines, toolkitLine)) {
        std::getline(plainLines, plainLine);
        if (plainLine != toolkitLine) {
            ADD_FAILURE() << path << ": the toolkit reads [" << toolkitLine << "], the plain reader [" << plainLine
                          << "]";
            break;
        }
    }
    // True even after a difference: the result only says that a record was given, while
    // ADD_FAILURE has already marked the test as failed without ending it.
    return true;
}

// A slice with most of what a header record reads, written plainly (Explicit VR Little Endian).
DicomSliceFields RichSlice()
{
    // Rows and columns differ, and so do the two pixel spacings, so a reader that swapped either
    // pair would show in the comparison.
    DicomSliceFields fields;
    fields.rows = 6;
    fields.columns = 5;
    fields.pixelSpacing = "0.5\\0.75";
    fields.imagePosition = "-12.5\\4\\100.25";
    // One sample for each of the 6 x 5 pixels; this must change along with rows and columns.
    fields.pixels.assign(30, 7);
    // Group, element and value, with a backslash between the values of one attribute. The series
    // description holds byte EA, an e with circumflex in the Latin-1 that ISO_IR 100 names, and
    // two blanks in a row, so both character conversion and the treatment of blanks are exercised.
    fields.extra = {
        {0x0008, 0x0005, "ISO_IR 100"},
        {0x0008, 0x0008, "ORIGINAL\\PRIMARY\\AXIAL"},
        {0x0008, 0x0016, "1.2.840.10008.5.1.4.1.1.2"},
        {0x0008, 0x0018, "1.2.826.0.1.3680043.2.99.1.1"},
        {0x0008, 0x0020, "20240102"},
        {0x0008, 0x0032, "101010.5"},
        {0x0008, 0x0060, "CT"},
        {0x0008, 0x0070, "Vendor Name"},
        {0x0008, 0x103E, "T\xeate  routine"},
        {0x0008, 0x1090, "Model 1"},
        {0x0010, 0x0010, "Doe^John"},
        {0x0010, 0x0020, "ID7"},
        {0x0010, 0x0030, "19700101"},
        {0x0018, 0x0020, "GR\\IR"},
        {0x0018, 0x0024, "*fl3d1"},
        {0x0018, 0x0050, "2.5"},
        {0x0018, 0x0080, "2000"},
        {0x0018, 0x0081, "2.5"},
        {0x0018, 0x0082, "900"},
        {0x0018, 0x0087, "3"},
        {0x0018, 0x0088, "2.5"},
        {0x0018, 0x1030, "Head protocol"},
        {0x0018, 0x1312, "ROW"},
        {0x0018, 0x1314, "15"},
        {0x0018, 0x9087, "1000"},
        {0x0018, 0x9089, "0.6\\0.8\\0"},
        {0x0020, 0x000D, "1.2.826.0.1.3680043.2.99.2"},
        {0x0020, 0x000E, "1.2.826.0.1.3680043.2.99.3"},
        {0x0020, 0x0011, "7"},
        {0x0020, 0x0012, "3"},
        {0x0020, 0x0013, "12"},
        {0x0020, 0x0037, "1\\0\\0\\0\\1\\0"},
        {0x0020, 0x0100, "2"},
        {0x0018, 0x0086, "1"},
        {0x0028, 0x1050, "40\\400"},
        {0x0028, 0x1051, "350\\1500"},
        {0x0028, 0x1052, "-1024"},
        {0x0028, 0x1053, "1"},
        {0x0028, 0x2110, "00"},
        {0x0029, 0x0010, "OTHER VENDOR"},
        {0x0029, 0x1001, "private text", true},
    };
    return fields;
}

// Adds a sequence of one item (as many files refer to other images) to the file at path.
void AddReferencedImage(const std::string& path)
{
    // Works on a file already written, so WriteDicomSlice must come first. A failing ASSERT leaves
    // only this function, not the test that called it.
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.c_str()).good());
    DcmItem* item = nullptr;
    // Creates the sequence and its first item if they are missing. The dataset owns the item, so
    // it is not deleted here.
    ASSERT_TRUE(file.getDataset()->findOrCreateSequenceItem(DCM_ReferencedImageSequence, item).good());
    item->putAndInsertString(DCM_ReferencedSOPClassUID, "1.2.840.10008.5.1.4.1.1.2");
    item->putAndInsertString(DCM_ReferencedSOPInstanceUID, "1.2.3.4");
    ASSERT_TRUE(file.saveFile(path.c_str()).good());  // in the syntax it was read in
}

// Adds Siemens' CSA image and series headers, the series one's protocol long enough to take
// the header past the bytes first read of a file, and takes the standard echo time away.
void AddSiemensHeaders(const std::string& path)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.c_str()).good());
    DcmDataset& dataset = *file.getDataset();
    dataset.findAndDeleteElement(DCM_EchoTime);
    // Private elements belong to the creator that reserves their block: 0029,0010 names the owner
    // of 0029,1000 to 0029,10FF. This replaces the "OTHER VENDOR" of RichSlice; without it the two
    // blobs below would count as that vendor's.
    ASSERT_TRUE(dataset.putAndInsertString(DcmTag(0x0029, 0x0010, EVR_LO), "SIEMENS CSA HEADER").good());
    const std::vector<uint8_t> image = WriteSiemensCsaHeader({
        {"B_value", "IS", 1, {"1000"}},
        {"DiffusionGradientDirection", "FD", 3, {"0.6", "0.8", "0"}},
        {"PhaseEncodingDirectionPositive", "IS", 1, {"1"}},
        {"BandwidthPerPixelPhaseEncode", "FD", 1, {"21.5"}},
    });
    std::string protocol = "### ASCCONV BEGIN ###\nalTE[0] = 2500\nalTR[0] = 2000000\n";
    // Each line has 30 characters and the 1 to 4 digits of i, so the 2000 lines add 66,890 bytes,
    // far beyond the 16 KiB that PositionedFile holds from the open on. Fewer lines could bring
    // the header back within the first read, and the case would no longer test what it is for.
    for (int i = 0; i < 2000; ++i)
        protocol += "sKSpace.lBaseResolution" + std::to_string(i) + " = 256\n";
    protocol += "### ASCCONV END ###\n";
    const std::vector<uint8_t> series = WriteSiemensCsaHeader({{"MrPhoenixProtocol", "UN", 1, {protocol}}});
    for (const auto& [element, bytes] : {std::pair{0x1010, &image}, std::pair{0x1020, &series}}) {
        // Explicit VR stores the length of an OB value in 32 bits, which the long protocol needs:
        // it exceeds the 65,535 bytes a 16-bit length can give.
        auto* blob = new DcmOtherByteOtherWord(DcmTag(0x0029, static_cast<Uint16>(element), EVR_OB));
        ASSERT_TRUE(blob->putUint8Array(bytes->data(), static_cast<unsigned long>(bytes->size())).good());
        // The dataset takes ownership of the inserted element and deletes it later. The flag true
        // replaces an element that already has this tag.
        ASSERT_TRUE(dataset.insert(blob, true).good());
    }
    ASSERT_TRUE(file.saveFile(path.c_str()).good());  // in the syntax it was read in
}

// The same file with the attribute key's value written as text (through its dictionary VR).
bool RewriteValue(const std::string& from, const std::string& to, const DcmTagKey& key, const std::string& text)
{
    // The steps run in order and stop at the first that fails, so a value the toolkit will not
    // accept leaves the target file unwritten and gives false. The source file is never changed.
    DcmFileFormat file;
    return file.loadFile(from.c_str()).good() && file.getDataset()->putAndInsertString(key, text.c_str()).good() &&
           file.saveFile(to.c_str()).good();
}

std::vector<char> Bytes(const std::string& path)
{
    // Stream buffer iterators hand over every byte, while formatted ones would skip white space.
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    // Truncation matters because the same path is written again and again: no tail of a longer
    // file may remain. The temporary stream closes at the end of the statement, so the bytes are
    // on file before anyone reads them.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

TEST(PlainHeader, VouchesForPlainFilesAndRefusesTheOthers)
{
    TempFolder folder;
    struct Case {
        const char* name;
        DicomEncoding encoding;
        bool sequence;
        bool siemens;
        bool vouched;
    };
    // The last column is a demand in both directions: a refusal where true stands fails, and so
    // does a record where false stands. A reader that learns a further encoding needs its row
    // changed here.
    const Case cases[] = {
        {"explicit little endian", DicomEncoding::ExplicitLittle, false, false, true},
        {"with a sequence", DicomEncoding::ExplicitLittle, true, false, true},
        {"with Siemens' headers past the first bytes read", DicomEncoding::ExplicitLittle, false, true, true},
        {"implicit VR", DicomEncoding::ImplicitLittle, false, false, true},
        {"implicit VR with a sequence and Siemens' headers", DicomEncoding::ImplicitLittle, true, true, true},
        {"big endian", DicomEncoding::ExplicitBig, false, false, false},
        {"no meta header", DicomEncoding::NoMetaHeader, false, false, false},
        {"deflated", DicomEncoding::DeflatedLittle, false, false, false},
        {"RLE", DicomEncoding::RleLossless, false, false, false},
    };
    for (const Case& c : cases) {
        DicomSliceFields fields = RichSlice();
        fields.encoding = c.encoding;
        // The case's name serves as file name, so it must not contain a slash.
        const std::string path = folder.path() + "/" + c.name;
        ASSERT_TRUE(WriteDicomSlice(path, fields).ok()) << c.name;
        // Both helpers load the file and save it again, so a case may ask for both, as the last
        // implicit VR one does.
        if (c.sequence)
            AddReferencedImage(path);
        if (c.siemens)
            AddSiemensHeaders(path);
        EXPECT_EQ(VouchedAlike(path), c.vouched) << c.name;
    }
}

TEST(PlainHeader, ReadsEveryValueAsTheToolkitDoes)
{
    TempFolder folder;
    std::vector<std::string> riches;
    for (const DicomEncoding encoding : {DicomEncoding::ExplicitLittle, DicomEncoding::ImplicitLittle}) {
        DicomSliceFields fields = RichSlice();
        fields.encoding = encoding;
        // The size is taken before the push, which gives rich0.dcm and rich1.dcm.
        riches.push_back(folder.path() + "/rich" + std::to_string(riches.size()) + ".dcm");
        ASSERT_TRUE(WriteDicomSlice(riches.back(), fields).ok());
        AddReferencedImage(riches.back());
        // The unchanged file must be vouched for, or the changed ones would say little about the
        // values.
        ASSERT_TRUE(VouchedAlike(riches.back()));
    }
    const DcmTagKey keys[] = {DCM_RescaleSlope,
                              DCM_RescaleIntercept,
                              DCM_WindowCenter,
                              DCM_PixelSpacing,
                              DCM_ImagePositionPatient,
                              DCM_ImageOrientationPatient,
                              DCM_SliceThickness,
                              DCM_EchoNumbers,
                              DCM_SeriesNumber,
                              DCM_NumberOfFrames,
                              DCM_Modality,
                              DCM_ImageType,
                              DCM_SeriesDescription,
                              DCM_PatientName,
                              DCM_SeriesInstanceUID,
                              DCM_SpecificCharacterSet,
                              DCM_EchoTime,
                              DCM_DiffusionBValue,
                              DCM_DiffusionGradientOrientation,
                              DCM_LossyImageCompression,
                              DCM_Rows};
    // Every text goes into every key, whether it fits or not. Among them are 12345678901, too
    // large for 32 bits, and -2147483648, the smallest number that fits; a decimal comma; empty
    // values before or after a backslash; and a character set list whose first entry is empty.
    const char* const texts[] = {"",           " ",
                                 "1.5",        " 1.5",
                                 "1.5 ",       "+1.5",
                                 "1e2",        "1,5",
                                 "nan",        "inf",
                                 "-0",         "1\\2",
                                 "\\",         "1\\",
                                 "abc",        "12345678901",
                                 "0x10",       "1.5\\ 2",
                                 "\xff",       "a\x01b",
                                 "  A",        "A  B",
                                 "MOSAIC",     "-2147483648",
                                 "4\\5\\6",    "1\\0\\0\\0\\1\\0",
                                 "ISO_IR 192", "\\ISO 2022 IR 87",
                                 "1.2.3\\4.5", "01"};
    for (const std::string& rich : riches) {
        int vouched = 0;
        for (const DcmTagKey& key : keys) {
            for (const char* text : texts) {
                const std::string path = folder.path() + "/changed.dcm";
                // Some pairs cannot be written, as when the toolkit refuses a text for a binary
                // number; they are left out.
                if (!RewriteValue(rich, path, key, text))
                    continue;
                SCOPED_TRACE(rich + ": " + DcmTag(key).getTagName() + " = [" + text + "]");
                // Refusing a changed file is allowed, so this only counts; a disagreement is
                // reported inside VouchedAlike.
                vouched += VouchedAlike(path) ? 1 : 0;
            }
        }
        // Without this, a reader that refused every changed file would pass.
        EXPECT_GT(vouched, 0) << rich;
    }
}

TEST(PlainHeader, ChangedBytesNeverMakeItDisagree)
{
    TempFolder folder;
    const std::string rich = folder.path() + "/rich.dcm";
    ASSERT_TRUE(WriteDicomSlice(rich, RichSlice()).ok());
    AddReferencedImage(rich);
    const std::string siemens = folder.path() + "/siemens.dcm";
    ASSERT_TRUE(WriteDicomSlice(siemens, RichSlice()).ok());
    AddSiemensHeaders(siemens);
    // Implicit VR, whose VRs come from the dictionary, private ones by their creators.
    const std::string implicit = folder.path() + "/implicit.dcm";
    DicomSliceFields fields = RichSlice();
    fields.encoding = DicomEncoding::ImplicitLittle;
    ASSERT_TRUE(WriteDicomSlice(implicit, fields).ok());
    AddReferencedImage(implicit);
    AddSiemensHeaders(implicit);
    // The fixed seed gives the same mutants on every run, so the number in a failure's trace finds
    // the file again. All bases draw from this one generator: another base, count or draw changes
    // all mutants after it.
    std::mt19937 random(20270104);
    const std::string path = folder.path() + "/mutant.dcm";
    for (const std::string& base : {rich, siemens, implicit}) {
        const std::vector<char> original = Bytes(base);
        // Where the changes go: anywhere after the preamble, or in the first 2 KiB, where the
        // attributes the record reads lie.
        const size_t span = std::min<size_t>(original.size() - 128, 2048);
        int vouched = 0;
        for (int mutant = 0; mutant < 2000; ++mutant) {
            // Each mutant starts from the unchanged bytes, so changes do not pile up from one to
            // the next.
            std::vector<char> bytes = original;
            const int changes = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < changes; ++i) {
                // Even mutants are changed anywhere from byte 128 on, odd ones only within the
                // next span bytes, at most up to byte 2175. The DICM mark at 128 to 131 can be hit
                // too.
                const size_t at = 128 + random() % (mutant % 2 == 0 ? bytes.size() - 128 : span);
                const char kinds[] = {0, 1, ' ', '\\', '\0', '.', 'e', '-', static_cast<char>(0xFF)};
                // Half of the changes write a random byte, the others one of the nine in kinds:
                // separators, number characters, padding and extreme values, which are likelier to
                // give a nearly valid value or length. Zero is listed twice and so comes up twice
                // as often as the others.
                bytes[at] = random() % 2 == 0 ? static_cast<char>(random()) : kinds[random() % sizeof kinds];
            }
            WriteBytes(path, bytes);
            SCOPED_TRACE(base + ", mutant " + std::to_string(mutant));
            vouched += VouchedAlike(path) ? 1 : 0;
        }
        // As above, some mutants must still be vouched for, or no comparison has taken place.
        EXPECT_GT(vouched, 0) << base;
    }
}

TEST(PlainHeader, RealFilesInDebianReadAlike)
{
    const char* const folders[] = {"/usr/lib/python3/dist-packages/pydicom/data/test_files",
                                   "/usr/lib/python3/dist-packages/nibabel/nicom/tests/data",
                                   "/usr/lib/python3/dist-packages/heudiconv/tests/data"};
    int files = 0;
    for (const char* folder : folders) {
        // With an error code, a missing folder ends the loop before its first pass instead of
        // throwing, so each package may be absent. The same holds for increment, where ++ would
        // throw.
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file())
                continue;
            ++files;
            // The result is ignored, since these folders may hold files of any kind and refusing
            // one is fine. Only a record that differs from the toolkit's fails the test.
            VouchedAlike(it->path().string());
        }
    }
    // Skipped only when none of the folders gave a file; one installed package is enough to run
    // the test.
    if (files == 0)
        GTEST_SKIP() << "none of Debian's DICOM test files is installed";
}
