// Text written in a file's own character set leaves the program in UTF-8: the JSON of series
// and info, the names convert-all gives and its manifest, and the NIfTI description (read back
// with nibabel, the research tools' reader).
#include "tests/cli/StrictJson.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {
std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// The description of a NIfTI file as nibabel reads it, in hex (so that no locale stands
// between), or "not UTF-8"; nothing when python3 with nibabel is missing.
std::optional<std::string> NiftiDescription(const std::string& path)
{
    const char kRead[] = R"(
import sys, nibabel
descrip = nibabel.load(sys.argv[1]).header['descrip'].tobytes().rstrip(b'\0')
try:
    print(descrip.decode('utf-8').encode('utf-8').hex())
except UnicodeDecodeError:
    print('not UTF-8')
)";
    const std::optional<std::string> out =
        RunToEnd({"/usr/bin/python3", "-c", kRead, path}, {}, std::chrono::minutes(1));
    if (!out || out->empty())
        return std::nullopt;
    return out->substr(0, out->find('\n'));
}

// Three axial slices of one series whose text is written in set.
void WriteSeriesIn(const std::string& folder, const std::string& set, const std::string& description,
                   const std::string& patient)
{
    for (int k = 0; k < 3; ++k) {
        DicomSliceFields fields;
        fields.pixelSpacing = "0.5\\0.5";
        fields.imagePosition = "0\\0\\" + std::to_string(k);
        fields.extra = {{0x0008, 0x0005, set},
                        {0x0008, 0x103E, description},
                        {0x0010, 0x0010, patient},
                        {0x0020, 0x000E, "1.2.826.0.1.5"},
                        {0x0020, 0x0037, "1\\0\\0\\0\\1\\0"}};
        WriteSlice(folder, std::to_string(k + 1) + ".dcm", fields);
    }
}
}  // namespace

TEST(CharacterSet, DescriptionsAndNamesLeaveInUtf8)
{
    struct Case {
        const char* name;
        std::string set;          // Specific Character Set
        std::string description;  // as stored
        std::string patient;      // as stored
        std::string descriptionUtf8;
        std::string patientUtf8;
        std::string outputName;
        std::string niftiDescription;
    };
    const std::string longText = std::string(78, 'a');
    const Case cases[] = {
        {"Latin-1", "ISO_IR 100", "T\xeate", "M\xfcller^J\xfcrgen", "Tête", "Müller^Jürgen", "Müller_Jürgen_Tête",
         "Tête"},
        {"UTF-8", "ISO_IR 192", "T\xc3\xaate", "M\xc3\xbcller^J\xc3\xbcrgen", "Tête", "Müller^Jürgen",
         "Müller_Jürgen_Tête", "Tête"},
        {"Japanese in ISO 2022", "\\ISO 2022 IR 87", "\x1b$B;3ED\x1b(B",
         "Yamada^Tarou=\x1b$B;3ED\x1b(B^\x1b$BB@O:\x1b(B", "山田", "Yamada^Tarou=山田^太郎",
         "Yamada_Tarou_山田_太郎_山田", "山田"},
        {"Greek", "ISO_IR 126", "\xc4\xe9\xef\xed\xf5\xf3\xe9\xef\xf2", "Dionysios", "Διονυσιος", "Dionysios",
         "Dionysios_Διονυσιος", "Διονυσιος"},
        // NIfTI keeps 79 bytes: the character that would run past them is left out whole.
        {"a description longer than NIfTI keeps", "ISO_IR 100", longText + "\xea\xea", "P", longText + "êê", "P",
         "P_" + longText + "êê", longText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tree;
        WriteSeriesIn(tree.path(), c.set, c.description, c.patient);

        const CliRun listed = RunCli({"series", "--json", tree.path()});
        ASSERT_EQ(listed.status, 0) << listed.err;
        const std::string line = listed.out.substr(0, listed.out.find('\n'));
        EXPECT_TRUE(IsStrictJson(line)) << line;
        EXPECT_NE(line.find("\"description\":\"" + c.descriptionUtf8 + "\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"patient\":\"" + c.patientUtf8 + "\""), std::string::npos) << line;

        const CliRun info = RunCli({"info", tree.path()});
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("\"description\":\"" + c.descriptionUtf8 + "\""), std::string::npos) << info.out;

        TempFolder out;
        const CliRun converted =
            RunCli({"convert-all", tree.path(), out.path(), "--nifti", "--name", "{patient}_{description}"});
        ASSERT_EQ(converted.status, 0) << converted.err;
        const std::string manifest = FileText(out.file("manifest.jsonl"));
        EXPECT_TRUE(IsStrictJson(manifest.substr(0, manifest.find('\n')))) << manifest;
        EXPECT_NE(manifest.find("\"name\":\"" + c.outputName + "\""), std::string::npos) << manifest;
        const std::string nifti = out.file(c.outputName + ".nii");
        ASSERT_TRUE(PathExists(nifti)) << manifest;
        const std::optional<std::string> descrip = NiftiDescription(nifti);
        if (!descrip)
            GTEST_SKIP() << "python3 with nibabel is needed to read the NIfTI file";
        EXPECT_EQ(*descrip, Hex(c.niftiDescription));
    }
}
