#include "StrictJson.h"
#include "synth/SiemensCsaWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr int kTile = 4;

std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Siemens' CSA Image Header Info as a writer that did not know the tag stores it (VR UN).
std::vector<ExtraAttribute> CsaImageInfo(const std::vector<CsaElementFields>& elements)
{
    return {{0x0029, 0x0010, "SIEMENS CSA HEADER"}, {0x0029, 0x1010, Bytes(WriteSiemensCsaHeader(elements)), true}};
}

// What a Siemens EPI says of itself in its standard attributes.
std::vector<ExtraAttribute> EpiAttributes()
{
    return {{0x0008, 0x0060, "MR"},
            {0x0008, 0x0070, "SIEMENS"},
            {0x0008, 0x1090, "Prisma"},
            {0x0018, 0x0087, "3"},
            {0x0008, 0x103E, "rest bold"},
            {0x0018, 0x1030, "rest_bold"},
            {0x0020, 0x0011, "7"},
            {0x0008, 0x0022, "20260105"},
            {0x0008, 0x0032, "101502.5"},
            {0x0018, 0x0020, "EP"},
            {0x0018, 0x0021, "SK"},
            {0x0018, 0x0024, "epfid2d1_4"},
            {0x0018, 0x1312, "COL"},
            {0x0018, 0x0050, "2"},
            {0x0018, 0x0088, "2"},
            {0x0018, 0x0081, "30"},
            {0x0018, 0x0080, "2000"},
            {0x0018, 0x1314, "78"},
            {0x0010, 0x0010, "Doe^Jane"},
            {0x0010, 0x0020, "ID4711"},
            {0x0010, 0x0030, "19800214"},
            {0x0020, 0x0037, "1\\0\\0\\0\\1\\0"},
            {0x0020, 0x000E, "1.2.3.4.7"}};
}

// One Siemens EPI mosaic of three 4 x 4 tiles of 2 mm cubes, acquired interleaved (tile 0,
// then 2, then 1): folder/epi.dcm.
void WriteEpiMosaic(const std::string& folder)
{
    DicomSliceFields fields;
    fields.columns = 2 * kTile;
    fields.rows = 2 * kTile;
    fields.pixelSpacing = "2\\2";
    fields.imagePosition = "-10\\-20\\30";
    fields.pixels.resize(64);
    for (size_t i = 0; i < fields.pixels.size(); ++i)
        fields.pixels[i] = static_cast<uint16_t>(i);
    fields.extra = EpiAttributes();
    fields.extra.push_back({0x0008, 0x0008, "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC"});
    for (const ExtraAttribute& csa : CsaImageInfo({{"NumberOfImagesInMosaic", "US", 1, {"3"}},
                                                   {"SliceNormalVector", "FD", 3, {"0", "0", "1"}},
                                                   {"PhaseEncodingDirectionPositive", "IS", 1, {"1"}},
                                                   {"BandwidthPerPixelPhaseEncode", "FD", 1, {"30"}},
                                                   {"MosaicRefAcqTimes", "FD", 0, {"0", "1000.00000001", "500"}}}))
        fields.extra.push_back(csa);
    WriteSlice(folder, "epi.dcm", fields);
}

// The sidecar of WriteEpiMosaic's file in its own axes: i along the rows, j down the columns
// (the phase axis, encoded towards its positive end), k from tile to tile.
const char kEpiSidecar[] = R"({
  "Modality": "MR",
  "MagneticFieldStrength": 3,
  "Manufacturer": "Siemens",
  "ManufacturersModelName": "Prisma",
  "SeriesDescription": "rest bold",
  "ProtocolName": "rest_bold",
  "ImageType": ["ORIGINAL", "PRIMARY", "M", "ND", "MOSAIC"],
  "SeriesNumber": 7,
  "AcquisitionTime": "10:15:02.500000",
  "SliceThickness": 2,
  "SpacingBetweenSlices": 2,
  "EchoTime": 0.03,
  "RepetitionTime": 2,
  "FlipAngle": 78,
  "EffectiveEchoSpacing": 0.008333333333333333,
  "TotalReadoutTime": 0.025,
  "PhaseEncodingDirection": "j",
  "SliceTiming": [0, 1, 0.5],
  "ImageOrientationPatientDICOM": [1, 0, 0, 0, 1, 0],
  "ConversionSoftware": "quarnel",
  "ConversionSoftwareVersion": ")" QUARNEL_VERSION R"("
}
)";

// Compares our sidecar with dcm2niix's key by key: every key of ours but the software's has
// dcm2niix's value (numbers to its six significant digits); PhaseEncodingDirection, which
// each names in its own file's voxel axes, must point the same way in the patient by the two
// files' affines; AcquisitionTime is compared as a time (dcm2niix leaves seconds below 10
// unpadded: "20:30:6.552500"). Prints "same" or the differences.
const char kCompare[] = R"(
import json, sys, nibabel, numpy
ours, theirs = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
def direction(name, image):
    axis = image.affine[:3, 'ijk'.index(name[0])]
    return axis / numpy.linalg.norm(axis) * (-1 if name.endswith('-') else 1)
def seconds(time):
    h, m, s = time.split(':')
    return (int(h) * 60 + int(m)) * 60 + float(s)
def close(a, b):
    if isinstance(a, list):
        return isinstance(b, list) and len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(a - b) <= 1e-5 * max(1.0, abs(b))
    return a == b
differences = []
for key, value in ours.items():
    if key.startswith('ConversionSoftware'):
        continue
    if key == 'PhaseEncodingDirection':
        mine = direction(value, nibabel.load(sys.argv[3]))
        dcm2niix = direction(theirs.get(key, 'k'), nibabel.load(sys.argv[4]))
        if not numpy.allclose(mine, dcm2niix, atol=1e-4):
            differences.append('%s: %s against %s' % (key, value, theirs.get(key)))
    elif key == 'AcquisitionTime' and key in theirs:
        if seconds(value) != seconds(theirs[key]):
            differences.append('%s: %s against %s' % (key, value, theirs[key]))
    elif not close(value, theirs.get(key)):
        differences.append('%s: %r against %r' % (key, value, theirs.get(key)))
print('; '.join(differences) or 'same')
)";

// dcm2niix's conversion of series into out/theirs.nii and its sidecar; false when dcm2niix is not
// installed.
bool Dcm2niix(const std::string& series, const std::string& out)
{
    if (!OnPath("dcm2niix"))
        return false;
    const std::optional<std::string> converted = RunToEnd(
        {"dcm2niix", "-b", "y", "-ba", "n", "-z", "n", "-f", "theirs", "-o", out, series}, {}, std::chrono::minutes(1));
    EXPECT_TRUE(converted.has_value());
    EXPECT_TRUE(PathExists(out + "/theirs.json")) << converted.value_or("");
    return true;
}

// kCompare's verdict on out/ours.json and out/theirs.json; empty without python3 and nibabel.
std::string CompareWithDcm2niix(const std::string& out)
{
    const std::optional<std::string> verdict =
        RunToEnd({"/usr/bin/python3", "-c", kCompare, out + "/ours.json", out + "/theirs.json", out + "/ours.nii",
                  out + "/theirs.nii"},
                 {}, std::chrono::minutes(1));
    return verdict.value_or("");
}

// The names in folder, sorted.
std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Trimmed(const std::string& text)
{
    const size_t end = text.find_last_not_of("\n");
    return end == std::string::npos ? text : text.substr(0, end + 1);
}
}  // namespace

TEST(Sidecar, ASiemensEpiMosaicGetsItsAcquisitionInBidsNamesAndUnitsAsDcm2niixWritesThem)
{
    TempFolder series;
    TempFolder out;
    WriteEpiMosaic(series.path());
    const CliRun run = RunCli({"convert", series.path(), out.file("ours.nii")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string sidecar = FileText(out.file("ours.json"));
    EXPECT_EQ(sidecar, kEpiSidecar);
    EXPECT_TRUE(IsStrictJson(sidecar));

    if (!Dcm2niix(series.path(), out.path()))
        GTEST_SKIP() << "dcm2niix is not installed";
    const std::string verdict = Trimmed(CompareWithDcm2niix(out.path()));
    if (verdict.empty())
        GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
    EXPECT_EQ(verdict, "same");
}

// The k axis runs the other way under --flip: the slice times follow it.
TEST(Sidecar, SliceTimingFollowsTheWrittenFilesSliceAxis)
{
    TempFolder series;
    TempFolder out;
    WriteEpiMosaic(series.path());
    ASSERT_EQ(RunCli({"convert", series.path(), out.file("flipped.nii"), "--flip"}).status, 0);
    const std::string sidecar = FileText(out.file("flipped.json"));
    EXPECT_NE(sidecar.find("\n  \"SliceTiming\": [0.5, 1, 0],\n"), std::string::npos) << sidecar;
    EXPECT_NE(sidecar.find("\n  \"PhaseEncodingDirection\": \"j\",\n"), std::string::npos) << sidecar;
}

// Slices of their own: each file's Acquisition Time less the earliest, in the file's k order.
TEST(Sidecar, SliceTimingOfImagesOfTheirOwnComesFromTheirAcquisitionTimes)
{
    TempFolder series;
    TempFolder out;
    const char* times[] = {"120000.250", "120001.250", "120000.750", "120001.75"};
    for (int k = 0; k < 4; ++k) {
        DicomSliceFields fields;
        fields.pixelSpacing = "2\\2";
        fields.imagePosition = "0\\0\\" + std::to_string(2 * k);
        fields.extra = EpiAttributes();
        fields.extra.push_back({0x0008, 0x0032, times[k]});
        WriteSlice(series.path(), std::to_string(k + 1) + ".dcm", fields);
    }
    ASSERT_EQ(RunCli({"convert", series.path(), out.file("slices.nii")}).status, 0);
    const std::string sidecar = FileText(out.file("slices.json"));
    EXPECT_NE(sidecar.find("\n  \"AcquisitionTime\": \"12:00:00.250000\",\n"), std::string::npos) << sidecar;
    EXPECT_NE(sidecar.find("\n  \"SliceTiming\": [0, 1, 0.5, 1.5],\n"), std::string::npos) << sidecar;
    // Without the CSA header neither the sign of the phase nor its bandwidth is known.
    EXPECT_EQ(sidecar.find("PhaseEncodingDirection"), std::string::npos) << sidecar;
    EXPECT_EQ(sidecar.find("EffectiveEchoSpacing"), std::string::npos) << sidecar;
}

// A CT has none of the EPI's keys, and a sidecar never names the patient unless asked.
TEST(Sidecar, ACtHasNoEpiKeysAndThePatientIsNamedOnlyWhenAsked)
{
    TempFolder series;
    WriteSeries(series.path(), 4, 4, ScatteredSlices(4, 4, 3));
    for (const std::string ask : {"", "--sidecar-identity"}) {
        SCOPED_TRACE(ask);
        TempFolder out;
        std::vector<std::string> arguments = {"convert", series.path(), out.file("ct.nii.gz")};
        if (!ask.empty())
            arguments.push_back(ask);
        ASSERT_EQ(RunCli(arguments).status, 0);
        const std::string sidecar = FileText(out.file("ct.json"));
        EXPECT_TRUE(IsStrictJson(sidecar)) << sidecar;
        EXPECT_NE(sidecar.find("\n  \"Modality\": \"CT\",\n"), std::string::npos) << sidecar;
        for (const char* key : {"EffectiveEchoSpacing", "TotalReadoutTime", "PhaseEncodingDirection", "SliceTiming",
                                "EchoTime", "Patient"})
            EXPECT_EQ(sidecar.find(key), std::string::npos) << key;
    }

    TempFolder epi;
    WriteEpiMosaic(epi.path());
    for (const bool asked : {false, true}) {
        TempFolder out;
        std::vector<std::string> arguments = {"convert", epi.path(), out.file("epi.nii")};
        if (asked)
            arguments.push_back("--sidecar-identity");
        ASSERT_EQ(RunCli(arguments).status, 0);
        const std::string sidecar = FileText(out.file("epi.json"));
        EXPECT_TRUE(IsStrictJson(sidecar)) << sidecar;
        const std::string identity = "  \"ManufacturersModelName\": \"Prisma\",\n"
                                     "  \"PatientName\": \"Doe^Jane\",\n"
                                     "  \"PatientID\": \"ID4711\",\n"
                                     "  \"PatientBirthDate\": \"19800214\",\n"
                                     "  \"SeriesDescription\"";
        EXPECT_EQ(sidecar.find(identity) != std::string::npos, asked) << sidecar;
        for (const char* text : {"Doe", "ID4711", "19800214"})
            EXPECT_EQ(sidecar.find(text) != std::string::npos, asked) << text;
    }
}

// --no-sidecar writes the NIfTI file alone; a traw3D_ss file never has one.
TEST(Sidecar, NoSidecarBesideAFileUnlessItIsANiftiFileAndNotAskedAway)
{
    TempFolder series;
    WriteEpiMosaic(series.path());
    struct Case {
        std::vector<std::string> options;
        std::string out;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {{}, "a.nii", {"a.json", "a.nii"}},
        {{"--no-sidecar"}, "a.nii", {"a.nii"}},
        {{"--stream"}, "a.nii.gz", {"a.json", "a.nii.gz"}},
        {{"--nifti"}, "a", {"a.json", "a.nii"}},
        {{}, "a", {"a.traw3D_ss"}},
        {{"--sidecar-identity"}, "a", {"a.traw3D_ss"}},
    };
    for (const Case& c : cases) {
        TempFolder out;
        std::vector<std::string> arguments = {"convert", series.path(), out.file(c.out)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.out + (c.options.empty() ? "" : " " + c.options.front()));
        ASSERT_EQ(RunCli(arguments).status, 0);
        EXPECT_EQ(FileNames(out.path()), c.files);
    }
}

// The real Siemens diffusion mosaics of Debian's nibabel and heudiconv test data, key by key
// against dcm2niix: one mosaic unpacked, and the first of three volumes.
TEST(Sidecar, TheRealSiemensDiffusionMosaicsAgreeWithDcm2niix)
{
    struct Case {
        const char* name;
        std::string copy;      // a shell command that puts the files in $0
        std::string present;   // the data it needs
        const char* pitches;   // equal pitches keep the scan's slices on the cubic grid, one for one
    };
    const std::string nibabel = "/usr/lib/python3/dist-packages/nibabel/nicom/tests/data/siemens_dwi_1000.dcm.gz";
    const std::string heudiconv = "/usr/lib/python3/dist-packages/heudiconv/tests/data/b0dwiForFmap";
    const Case cases[] = {
        {"nibabel", "gzip -dc " + nibabel + " > \"$0/dwi.dcm\"", nibabel, "3,3,3"},
        {"heudiconv", "cp " + heudiconv + "/*.dcm \"$0\"", heudiconv, "1.5,1.5,1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!PathExists(c.present)) {
            std::printf("skipped: %s is not installed\n", c.present.c_str());
            continue;
        }
        TempFolder series;
        TempFolder out;
        ASSERT_TRUE(RunToEnd({"sh", "-c", c.copy, series.path()}, {}, std::chrono::minutes(1)).has_value());
        const CliRun run =
            RunCli({"convert", series.path(), out.file("ours.nii"), "--series", "1", "--pitch", c.pitches});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string sidecar = FileText(out.file("ours.json"));
        EXPECT_TRUE(IsStrictJson(sidecar));
        for (const char* key : {"EffectiveEchoSpacing", "TotalReadoutTime", "PhaseEncodingDirection", "SliceTiming"})
            EXPECT_NE(sidecar.find(key), std::string::npos) << key;
        if (!OnPath("dcm2niix"))
            continue;
        // dcm2niix converts the first volume alone, as this convert does.
        TempFolder first;
        ASSERT_TRUE(RunToEnd({"sh", "-c", "cp \"$0\"/$(ls \"$0\" | head -n 1) \"$1\"", series.path(), first.path()}, {},
                             std::chrono::minutes(1))
                        .has_value());
        ASSERT_TRUE(Dcm2niix(first.path(), out.path()));
        const std::string verdict = Trimmed(CompareWithDcm2niix(out.path()));
        if (!verdict.empty()) {
            EXPECT_EQ(verdict, "same");
        }
    }
}
