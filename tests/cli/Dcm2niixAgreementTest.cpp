/*
 * Exports small synthetic series as NIfTI and holds the results against dcm2niix's conversion of
 * the same files. Each series is written slice by slice and converted by both programs inside one
 * work folder; the pairs of results then go to a single Python run, whose printed lines come back
 * as records in the order of the cases. A missing dcm2niix, or a Python run that gives no result,
 * skips the comparison instead of failing it. The last test needs neither program: it reads the
 * type and samples of a cubic export straight from its bytes.
 */
#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// A NIfTI export on the series' own grid beside dcm2niix's NIfTI of the same files, both read
// by nibabel and turned to the closest canonical orientation: the same shape, sample type, raw
// (unscaled) samples, scaling and affine (to 1e-3 mm).
namespace {
// Per pair (ours, dcm2niix's folder): the shape, both data types, whether the raw samples are
// equal, the largest difference of the affines, both scalings.
const char kCompare[] = R"(
import sys, glob, nibabel, numpy
from nibabel.orientations import io_orientation, apply_orientation, inv_ornt_aff
def canonical(path):
    image = nibabel.load(path)
    ornt = io_orientation(image.affine)
    raw = apply_orientation(numpy.asanyarray(image.dataobj.get_unscaled()), ornt)
    affine = image.affine.dot(inv_ornt_aff(ornt, image.shape))
    slope, inter = image.dataobj.slope, image.dataobj.inter
    return raw, affine, str(image.get_data_dtype()), float(slope), float(inter)
for ours, theirs in zip(sys.argv[1::2], sys.argv[2::2]):
    found = sorted(glob.glob(theirs + '/*.nii'))
    a = canonical(ours)
    b = canonical(found[0])
    same = a[0].shape == b[0].shape and numpy.array_equal(a[0], b[0])
    print('x'.join(map(str, a[0].shape)), 'x'.join(map(str, b[0].shape)), a[2], b[2], int(same),
          float(numpy.abs(a[1] - b[1]).max()), a[3], b[3], a[4], b[4])
)";

// One line printed by kCompare, our export's value beside dcm2niix's. A record that was never
// filled still fails the test: its two empty shapes are equal, but sameSamples stays false.
struct Agreement {
    std::string shape, theirShape, type, theirType;
    bool sameSamples = false;
    double affineDifference = 0.0;
    double slope = 0.0, theirSlope = 0.0, intercept = 0.0, theirIntercept = 0.0;
};

// A series of columns x rows slices; slice k's value at (x, y) is value(k, x, y).
struct Series {
    const char* what;
    int bitsAllocated;
    int pixelRepresentation;
    std::vector<double> places;  // of each slice along z, mm
    std::string modality;
    std::optional<std::string> rescale;  // "slope\\intercept"
    // Gives the 16 bits to store; a signed value comes as its two's complement pattern.
    uint16_t (*value)(int k, int x, int y);
};

// The counts differ so that swapped columns and rows change the shape.
const int kColumns = 6;
const int kRows = 5;

void WriteSeriesOf(const std::string& folder, const Series& s)
{
    for (size_t k = 0; k < s.places.size(); ++k) {
        DicomSliceFields fields;
        fields.columns = kColumns;
        fields.rows = kRows;
        fields.bitsAllocated = s.bitsAllocated;
        fields.pixelRepresentation = s.pixelRepresentation;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
                fields.pixels.push_back(s.value(static_cast<int>(k), x, y));
        // Pixel Spacing gives the distance between rows first: 0.7 mm along y, 0.9 mm along x.
        // Being unequal, they show a swap in the affine.
        fields.pixelSpacing = "0.7\\0.9";
        char position[80];
        std::snprintf(position, sizeof position, "-20.5\\31.25\\%.4f", s.places[k]);
        fields.imagePosition = position;
        // Slice Thickness (0018,0050) is 2.5 in each series, also where the places lie 3 or 2 mm
        // apart, so a slice pitch taken from it instead of from the positions would be wrong
        // there. The instance number and UID end in k + 1, which keeps the slices distinct.
        fields.extra = {{0x0020, 0x0037, "1\\0\\0\\0\\1\\0"},
                        {0x0008, 0x0060, s.modality},
                        {0x0008, 0x0008, "ORIGINAL\\PRIMARY\\AXIAL"},
                        {0x0020, 0x000D, "1.2.826.0.1.3680043.8.7.2"},
                        {0x0020, 0x000E, "1.2.826.0.1.3680043.8.7.2.1"},
                        {0x0008, 0x0018, "1.2.826.0.1.3680043.8.7.2.1." + std::to_string(k + 1)},
                        {0x0020, 0x0011, "3"},
                        {0x0020, 0x0013, std::to_string(k + 1)},
                        {0x0018, 0x0050, "2.5"},
                        {0x0008, 0x103E, "agreement"}};
        // Cuts at the first backslash: "1\\-1024" gives slope 1 and intercept -1024. The backslash
        // has to be there, since without it both elements would get the whole text.
        if (s.rescale) {
            fields.extra.push_back({0x0028, 0x1053, s.rescale->substr(0, s.rescale->find('\\'))});
            fields.extra.push_back({0x0028, 0x1052, s.rescale->substr(s.rescale->find('\\') + 1)});
        }
        WriteSlice(folder, std::to_string(k + 1) + ".dcm", fields);
    }
}

// Takes a flat list of our file, dcm2niix's folder, our next file and so on, and compares them in
// one interpreter run. Nothing is returned when RunToEnd has no output to give, which the caller
// takes as a reason to skip.
std::optional<std::vector<Agreement>> Compare(const std::vector<std::string>& pairs)
{
    std::vector<std::string> command = {"/usr/bin/python3", "-c", kCompare};
    command.insert(command.end(), pairs.begin(), pairs.end());
    const std::optional<std::string> out = RunToEnd(command, {}, std::chrono::minutes(2));
    if (!out)
        return std::nullopt;
    std::istringstream lines(*out);
    std::vector<Agreement> agreements;
    // Makes one record per pair whatever was printed, so the size of the result says nothing about
    // missing lines; sameSamples does.
    for (size_t pair = 0; pair < pairs.size() / 2; ++pair) {
        Agreement a;
        int same = 0;
        lines >> a.shape >> a.theirShape >> a.type >> a.theirType >> same >> a.affineDifference >> a.slope >>
            a.theirSlope >> a.intercept >> a.theirIntercept;
        a.sameSamples = same == 1;
        agreements.push_back(a);
    }
    return agreements;
}

// CT values from -1024 up, stored signed with a rescale; MR values above 32767, stored unsigned.
uint16_t CtValue(int k, int x, int y)
{
    // Runs from -1024 to -1024 + 900 + 185 + 44 = 105 over four slices. -1024 is stored as 64512.
    return static_cast<uint16_t>(static_cast<int16_t>(-1024 + 300 * k + 37 * x + 11 * y));
}
uint16_t HighMrValue(int k, int x, int y)
{
    // Runs from 30000 to 34360 over three slices, across the signed limit: 34360 taken as signed
    // would be -31176.
    return static_cast<uint16_t>(30000 + 1000 * k + 400 * x + 90 * y);
}
uint16_t ByteValue(int k, int x, int y)
{
    // At most 14 + 65 + 68 = 147 over three slices, which fits the 8 bits allocated.
    return static_cast<uint16_t>(7 * k + 13 * x + 17 * y);
}
}  // namespace

TEST(Dcm2niixAgreement, TheSourceGridMatchesDcm2niixInShapeTypeSamplesAndPlace)
{
    if (!OnPath("dcm2niix"))
        GTEST_SKIP() << "dcm2niix is not installed";
    const Series cases[] = {
        {"an axial CT with a rescale", 16, 1, {-80.0, -77.5, -75.0, -72.5}, "CT", std::string("1\\-1024"), CtValue},
        {"unsigned values above 32767", 16, 0, {10.0, 13.0, 16.0}, "MR", std::nullopt, HighMrValue},
        {"unsigned 8-bit samples", 8, 0, {0.0, 2.0, 4.0}, "MR", std::nullopt, ByteValue},
    };
    TempFolder work;
    std::vector<std::string> pairs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Series& s = cases[i];
        const std::string series = work.file("series" + std::to_string(i));
        const std::string theirs = work.file("dcm2niix" + std::to_string(i));
        mkdir(series.c_str(), 0777);
        // dcm2niix writes into a folder that exists already, so it is made first; one per case
        // keeps the results apart.
        mkdir(theirs.c_str(), 0777);
        WriteSeriesOf(series, s);
        const CliRun run = RunCli({"convert", series, work.file("ours" + std::to_string(i) + ".nii")});
        ASSERT_EQ(run.status, 0) << s.what << run.err;
        // "-z n" leaves the result as a plain .nii, the ending kCompare looks for, and "-b n"
        // writes no JSON beside it.
        ASSERT_TRUE(RunToEnd({"dcm2niix", "-o", theirs, "-f", "v", "-z", "n", "-b", "n", series}, {},
                             std::chrono::minutes(1)))
            << s.what;
        // Our file first, then the folder: kCompare takes the odd arguments as ours and the even
        // ones as theirs.
        pairs.push_back(work.file("ours" + std::to_string(i) + ".nii"));
        pairs.push_back(theirs);
    }
    const std::optional<std::vector<Agreement>> agreements = Compare(pairs);
    if (!agreements)
        GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
    ASSERT_EQ(agreements->size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Agreement& a = (*agreements)[i];
        const char* what = cases[i].what;
        EXPECT_EQ(a.shape, a.theirShape) << what;
        EXPECT_EQ(a.type, a.theirType) << what;
        EXPECT_TRUE(a.sameSamples) << what;
        EXPECT_LT(a.affineDifference, 1e-3) << what;
        EXPECT_EQ(a.slope, a.theirSlope) << what;
        EXPECT_EQ(a.intercept, a.theirIntercept) << what;
    }
    // Agreement alone would also hold if both programs chose the same wrong type, so two types are
    // pinned by name.
    EXPECT_EQ((*agreements)[1].type, "uint16");
    EXPECT_EQ((*agreements)[0].type, "int16");
}

// The cubic grid keeps the source's type too: unsigned values above 32767 are interpolated
// within 0..65535, never clamped to 16-bit signed.
TEST(Dcm2niixAgreement, ACubicNiftiOfUnsignedValuesKeepsThemUnclamped)
{
    const Series high = {"unsigned values above 32767", 16, 0, {10.0, 13.0, 16.0}, "MR", std::nullopt, HighMrValue};
    TempFolder work;
    WriteSeriesOf(work.path(), high);
    const std::string out = work.file("cubic.nii");
    const CliRun run = RunCli({"convert", work.path(), out, "--grid", "cubic"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("clamped"), std::string::npos) << run.err;
    const std::string bytes = FileText(out);
    // The samples start at byte 352: the 348-byte NIfTI-1 header and 4 bytes that tell of
    // extensions. The file must hold more than that before the header is read.
    ASSERT_GT(bytes.size(), 352u);
    int16_t datatype = 0;
    std::memcpy(&datatype, bytes.data() + 70, 2);
    EXPECT_EQ(datatype, 512);  // DT_UINT16
    // Samples are read as unsigned. Clamping to signed 16 bits would leave 32767 as the largest
    // instead of 34360.
    uint16_t largest = 0;
    for (size_t i = 352; i + 1 < bytes.size(); i += 2) {
        uint16_t sample = 0;
        std::memcpy(&sample, bytes.data() + i, 2);
        largest = std::max(largest, sample);
    }
    // The largest stored value, 30000 + 2000 + 2000 + 360, lies on the grid's last voxel.
    EXPECT_EQ(largest, HighMrValue(2, kColumns - 1, kRows - 1));
}
