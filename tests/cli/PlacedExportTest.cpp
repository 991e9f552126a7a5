#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Where the voxels of an export lie, read back from its NRRD header and its NIfTI file (by
// nibabel, the research tools' reader) and compared with a computation of our own from the
// files' positions and orientations: every corner voxel's centre, to 1e-3 mm.
namespace {
using Vector = std::array<double, 3>;

const int kColumns = 5;
const int kRows = 4;
const int kSlices = 4;
const double kColumnSpacing = 0.8;  // Pixel Spacing's second value: between columns, along the row
const double kRowSpacing = 0.6;

Vector Plus(const Vector& a, const Vector& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

Vector Times(const Vector& a, double f)
{
    return {a[0] * f, a[1] * f, a[2] * f};
}

Vector Cross(const Vector& a, const Vector& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A series as its files place it: the first slice's position, its row and column directions,
// and the step from each slice to the next.
struct Placement {
    const char* name;
    Vector first;
    Vector row;
    Vector column;
    Vector step;
};

std::string Decimals(const std::vector<double>& values)
{
    std::string text;
    for (double value : values) {
        char number[40];
        std::snprintf(number, sizeof number, "%.10f", value);
        text += (text.empty() ? "" : "\\") + std::string(number);
    }
    return text;
}

// Slice k holds 100 k + 10 y + x at column x, row y: every voxel its own value.
void WritePlacedSeries(const std::string& folder, const Placement& p, const std::vector<ExtraAttribute>& more = {})
{
    for (int k = 0; k < kSlices; ++k) {
        DicomSliceFields fields;
        fields.columns = kColumns;
        fields.rows = kRows;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
                fields.pixels.push_back(static_cast<uint16_t>(100 * k + 10 * y + x));
        fields.pixelSpacing = Decimals({kRowSpacing, kColumnSpacing});
        const Vector at = Plus(p.first, Times(p.step, k));
        fields.imagePosition = Decimals({at[0], at[1], at[2]});
        fields.extra = {{0x0020, 0x0037, Decimals({p.row[0], p.row[1], p.row[2], p.column[0], p.column[1], p.column[2]})},
                        {0x0020, 0x000D, "1.2.826.0.1.3680043.8.7.1"},
                        {0x0020, 0x000E, "1.2.826.0.1.3680043.8.7.1.1"},
                        {0x0020, 0x0011, "1"},
                        {0x0020, 0x0013, std::to_string(k + 1)},
                        {0x0008, 0x103E, "placed"}};
        fields.extra.insert(fields.extra.end(), more.begin(), more.end());
        WriteSlice(folder, std::to_string(k + 1) + ".dcm", fields);
    }
}

// Every slice 1.5 mm from the last along the normal (with sign +1) or against it (-1).
Placement Stacked(const char* name, const Vector& first, const Vector& row, const Vector& column, double sign)
{
    return {name, first, row, column, Times(Cross(row, column), 1.5 * sign)};
}

const double kCos30 = std::cos(M_PI / 6), kSin30 = 0.5, kCos20 = std::cos(M_PI / 9), kSin20 = std::sin(M_PI / 9);
const Placement kPlacements[] = {
    Stacked("axial", {-12.5, 30.25, -80}, {1, 0, 0}, {0, 1, 0}, 1),
    Stacked("axial, stacked down", {-12.5, 30.25, -80}, {1, 0, 0}, {0, 1, 0}, -1),
    Stacked("sagittal, against the normal", {40, -20, 15}, {0, 1, 0}, {0, 0, -1}, -1),
    Stacked("coronal", {-30, 12, 60}, {1, 0, 0}, {0, 0, -1}, 1),
    Stacked("oblique", {7, -3, 21}, {kCos30, kSin30, 0}, {-kSin30 * kCos20, kCos30 * kCos20, kSin20}, 1),
    Stacked("oblique, against the normal", {7, -3, 21}, {kCos30, kSin30, 0}, {-kSin30 * kCos20, kCos30 * kCos20, kSin20},
            -1),
    // A gantry tilted by 20 degrees: each slice 1.5 mm up and 0.55 mm back, off its normal.
    {"axial, tilted", {-12.5, 30.25, -80}, {1, 0, 0}, {0, 1, 0}, {0, 1.5 * kSin20 / kCos20, 1.5}},
};
// The step's part along the normal: a tilted series is exported on a straight grid, its
// slices stacked along the normal from the first slice of the box (the step itself otherwise).
Vector StraightStep(const Placement& p)
{
    const Vector normal = Cross(p.row, p.column);
    return Times(normal, normal[0] * p.step[0] + normal[1] * p.step[1] + normal[2] * p.step[2]);
}

// An export's choices and the output counts they give for a 5 x 4 x 4 series of pitches
// 0.8, 0.6, 1.5: full resolution 6 x 4 x 10 (cubic voxels of 0.6 mm).
struct Choice {
    const char* name;
    std::vector<std::string> options;
    std::array<int, 6> box;  // xmin, xmax, ymin, ymax, zmin, zmax
    bool flip;
};
const Choice kChoices[] = {
    {"whole", {}, {0, 4, 0, 3, 0, 3}, false},
    {"clipped", {"--clip", "1:3,1:2,1:2"}, {1, 3, 1, 2, 1, 2}, false},
    {"reduced", {"--size", "3"}, {0, 4, 0, 3, 0, 3}, false},
    {"flipped", {"--flip"}, {0, 4, 0, 3, 0, 3}, true},
    {"clipped, reduced, flipped", {"--clip", "0:3,1:3,0:2", "--size", "2", "--flip"}, {0, 3, 1, 3, 0, 2}, true},
};

// The centre of output voxel (a, b, c) of an export of counts voxels, from the files alone:
// the resampling's grid in source indices, then the first position, the row and column at
// their spacings and the slices at their step.
Vector ExpectedCentre(const Placement& p, const Choice& choice, const std::array<int, 3>& counts, int a, int b, int c)
{
    const std::array<int, 6>& box = choice.box;
    auto source = [&](int index, int axis) {
        const double rate = static_cast<double>(box[2 * axis + 1] - box[2 * axis] + 1) / counts[static_cast<size_t>(axis)];
        return box[2 * axis] + (index + 0.5) * rate - 0.5;
    };
    const int slice = choice.flip ? counts[2] - 1 - c : c;
    const int zmin = box[4];
    Vector centre = Plus(Plus(p.first, Times(p.step, zmin)), Times(p.row, source(a, 0) * kColumnSpacing));
    centre = Plus(centre, Times(p.column, source(b, 1) * kRowSpacing));
    return Plus(centre, Times(StraightStep(p), source(slice, 2) - zmin));
}

// A grid as a file describes it: counts, and the LPS centre of voxel (a, b, c) = origin +
// a x + b y + c z.
struct ReadGrid {
    std::array<int, 3> counts = {0, 0, 0};
    Vector origin{}, x{}, y{}, z{};

    Vector Centre(int a, int b, int c) const
    {
        return Plus(Plus(Plus(origin, Times(x, a)), Times(y, b)), Times(z, c));
    }
};

// "(x,y,z)" at the start of text.
Vector ParseTriple(const std::string& text)
{
    Vector v{};
    std::sscanf(text.c_str(), "(%lf,%lf,%lf)", &v[0], &v[1], &v[2]);
    return v;
}

std::optional<ReadGrid> ReadNrrdGrid(const std::string& header)
{
    ReadGrid grid;
    std::istringstream lines(header);
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("sizes: ", 0) == 0) {
            std::sscanf(line.c_str(), "sizes: %d %d %d", &grid.counts[0], &grid.counts[1], &grid.counts[2]);
            ++found;
        } else if (line.rfind("space directions: ", 0) == 0) {
            std::istringstream triples(line.substr(18));
            std::string triple;
            for (Vector* v : {&grid.x, &grid.y, &grid.z}) {
                triples >> triple;
                *v = ParseTriple(triple);
            }
            ++found;
        } else if (line.rfind("space origin: ", 0) == 0) {
            grid.origin = ParseTriple(line.substr(14));
            ++found;
        }
    }
    if (found != 3)
        return std::nullopt;
    return grid;
}

// nibabel's reading of NIfTI files, one block of lines per file: the shape; the sform and the
// qform as 16 numbers each (RAS); the codes and the scaling it applies; whether the unscaled samples are
// the series' own type (signed 16-bit) and the traw3D_ss file's (its samples after 36 bytes) in the
// same order; the description.
const char kReadNifti[] = R"(
import sys, nibabel, numpy
for nifti, raw in zip(sys.argv[1::2], sys.argv[2::2]):
    image = nibabel.load(nifti)
    header = image.header
    print(*image.shape)
    print(*image.get_sform().flatten())
    print(*image.get_qform().flatten())
    print(int(header['sform_code']), int(header['qform_code']), float(image.dataobj.slope), float(image.dataobj.inter))
    samples = numpy.asanyarray(image.dataobj.get_unscaled())
    stored = numpy.fromfile(raw, dtype='<i2', offset=36)
    print(int(samples.dtype == numpy.int16 and numpy.array_equal(samples.flatten(order='F'), stored)))
    print(header['descrip'].tobytes().rstrip(b'\0').decode('latin-1'))
)";

struct NiftiReading {
    ReadGrid sform;
    ReadGrid qform;
    int sformCode = 0, qformCode = 0;
    double slope = 0.0, intercept = 0.0;
    bool sameSamples = false;
    std::string description;
};

// The grid of a 4 x 4 RAS affine, as LPS.
ReadGrid FromRas(const std::array<int, 3>& counts, const double m[16])
{
    ReadGrid grid;
    grid.counts = counts;
    Vector* columns[4] = {&grid.x, &grid.y, &grid.z, &grid.origin};
    for (int j = 0; j < 4; ++j)
        *columns[j] = {-m[j], -m[4 + j], m[8 + j]};
    return grid;
}

// Reads each (nifti, raw) pair with nibabel; nothing when python3 with nibabel is missing.
std::optional<std::vector<NiftiReading>> ReadNifti(const std::vector<std::string>& pairs)
{
    std::vector<std::string> command = {"/usr/bin/python3", "-c", kReadNifti};
    command.insert(command.end(), pairs.begin(), pairs.end());
    const std::optional<std::string> out = RunToEnd(command, {}, std::chrono::minutes(2));
    if (!out)
        return std::nullopt;
    std::istringstream lines(*out);
    std::vector<NiftiReading> readings;
    for (size_t file = 0; file < pairs.size() / 2; ++file) {
        NiftiReading reading;
        std::array<int, 3> counts{};
        double sform[16], qform[16];
        int same = 0;
        lines >> counts[0] >> counts[1] >> counts[2];
        for (double& v : sform)
            lines >> v;
        for (double& v : qform)
            lines >> v;
        lines >> reading.sformCode >> reading.qformCode >> reading.slope >> reading.intercept >> same;
        lines.ignore(1);
        std::getline(lines, reading.description);
        reading.sform = FromRas(counts, sform);
        reading.qform = FromRas(counts, qform);
        reading.sameSamples = same == 1;
        readings.push_back(reading);
    }
    return readings;
}

void ExpectCornersAt(const ReadGrid& grid, const Placement& p, const Choice& choice, const std::string& what,
                     double tolerance = 1e-3)
{
    const std::array<int, 3>& n = grid.counts;
    for (int corner = 0; corner < 8; ++corner) {
        const int a = corner & 1 ? n[0] - 1 : 0;
        const int b = corner & 2 ? n[1] - 1 : 0;
        const int c = corner & 4 ? n[2] - 1 : 0;
        const Vector read = grid.Centre(a, b, c);
        const Vector expected = ExpectedCentre(p, choice, n, a, b, c);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(read[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], tolerance)
                << what << ", voxel " << a << " " << b << " " << c << ", axis " << i;
    }
}
}  // namespace

TEST(PlacedExport, NrrdAndNiftiPlaceEveryCornerVoxelWhereTheFilesPutIt)
{
    TempFolder out;
    std::vector<std::string> pairs;
    std::vector<std::pair<const Placement*, const Choice*>> exports;
    for (const Placement& p : kPlacements) {
        TempFolder series;
        WritePlacedSeries(series.path(), p);
        for (const Choice& choice : kChoices) {
            const std::string name = out.file(std::to_string(exports.size()));
            std::vector<std::string> raw = {"convert", series.path(), name, "--nrrd"};
            // The cubic grid, to be compared with the traw3D_ss file's samples.
            std::vector<std::string> nifti = {"convert", series.path(), name + ".nii", "--grid", "cubic"};
            raw.insert(raw.end(), choice.options.begin(), choice.options.end());
            nifti.insert(nifti.end(), choice.options.begin(), choice.options.end());
            const std::string what = std::string(p.name) + ", " + choice.name;
            const CliRun rawRun = RunCli(raw);
            const CliRun niftiRun = RunCli(nifti);
            ASSERT_EQ(rawRun.status, 0) << what << rawRun.err;
            ASSERT_EQ(niftiRun.status, 0) << what << niftiRun.err;
            const std::optional<ReadGrid> grid = ReadNrrdGrid(FileText(name + ".traw3D_ss.nhdr"));
            ASSERT_TRUE(grid.has_value()) << what << FileText(name + ".traw3D_ss.nhdr");
            EXPECT_EQ(FileText(name + ".traw3D_ss.nhdr").find("spacings"), std::string::npos) << what;
            ExpectCornersAt(*grid, p, choice, what + " (NRRD)");
            pairs.push_back(name + ".nii");
            pairs.push_back(name + ".traw3D_ss");
            exports.emplace_back(&p, &choice);
        }
    }
    const std::optional<std::vector<NiftiReading>> readings = ReadNifti(pairs);
    if (!readings)
        GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
    ASSERT_EQ(readings->size(), exports.size());
    for (size_t i = 0; i < exports.size(); ++i) {
        const NiftiReading& reading = (*readings)[i];
        const std::string what = std::string(exports[i].first->name) + ", " + exports[i].second->name;
        EXPECT_EQ(reading.sformCode, 1) << what;
        EXPECT_EQ(reading.qformCode, 1) << what;
        EXPECT_EQ(reading.slope, 1.0) << what;
        EXPECT_EQ(reading.intercept, 0.0) << what;
        EXPECT_TRUE(reading.sameSamples) << what;
        EXPECT_EQ(reading.description, "placed") << what;
        ExpectCornersAt(reading.sform, *exports[i].first, *exports[i].second, what + " (NIfTI sform)");
        // The qform keeps its rotation as three floats and works out the fourth from them: near a
        // half turn (the coronal one) that costs a few micrometres over these 15 mm. A tilted
        // series' grid is straight, so its qform says what its sform says too.
        ExpectCornersAt(reading.qform, *exports[i].first, *exports[i].second, what + " (NIfTI qform)", 1e-2);
    }
}

TEST(PlacedExport, TeemsUnuReadsThePlacedHeader)
{
    if (!OnPath("teem-unu"))
        GTEST_SKIP() << "Teem's unu (teem-unu) is not installed";
    TempFolder series;
    TempFolder out;
    WritePlacedSeries(series.path(), kPlacements[4]);
    ASSERT_EQ(RunCli({"convert", series.path(), out.file("v"), "--nrrd", "--clip", "0:1,0:0,0:0"}).status, 0);
    // unu takes the space fields and prints them with the samples: columns 0 and 1 of the first
    // row, on 2 output slices of the first source slice.
    ChildProcess save({"teem-unu", "save", "-f", "nrrd", "-e", "ascii", "-i", out.file("v.traw3D_ss.nhdr"), "-o", "-"},
                      {});
    ASSERT_EQ(save.Wait(std::chrono::minutes(1)), 0) << save.err();
    const std::string text = save.out();
    EXPECT_NE(text.find("space: left-posterior-superior\n"), std::string::npos) << text;
    EXPECT_NE(text.find("space origin: ("), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.find("\n\n") + 2), "0 1 0 1\n") << text;
}

TEST(PlacedExport, ATiltedSeriesIsToldAndExportedOnAStraightGrid)
{
    // An axial CT acquired with the gantry tilted by 20 degrees: each slice 2 mm further up
    // and 0.73 mm further back than the last, off its normal.
    const double tilt = 20.0 * M_PI / 180.0;
    const Placement tilted = {"tilted", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 2 * std::tan(tilt), 2}};
    TempFolder series;
    TempFolder out;
    WritePlacedSeries(series.path(), tilted);
    const CliRun run = RunCli({"convert", series.path(), out.file("v"), "--nrrd"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.substr(0, run.err.find("resolution (")),
              "warning: the slices do not advance along their normal (gantry tilt of 20.00 degrees): the export samples "
              "them onto a straight grid, 2 mm apart along the normal\nresolution 5 4 4\n[0/4]done...0.000000 "
              "334.000000\n6 4 13\nwarning: the export samples slices 0 to 3 (tilted) onto 4 straight slices 2 mm "
              "apart along the normal\n");
    const std::optional<ReadGrid> grid = ReadNrrdGrid(FileText(out.file("v.traw3D_ss.nhdr")));
    ASSERT_TRUE(grid.has_value());
    // Output slice c lies in the plane of source slice (c + 0.5) * rate - 0.5, z = 2 mm per slice,
    // straight above the first slice: every slice's first voxel at the same x and y.
    const double rate = 4.0 / grid->counts[2];
    for (int c = 0; c < grid->counts[2]; ++c) {
        const Vector centre = grid->Centre(0, 0, c);
        EXPECT_NEAR(centre[2], 2 * ((c + 0.5) * rate - 0.5), 1e-9) << c;
        EXPECT_NEAR(centre[1], grid->Centre(0, 0, 0)[1], 1e-9) << c;
    }
}

TEST(PlacedExport, AFullResolutionExportOfCubicVoxelsIsPlacedAsDcm2niixPlacesIt)
{
    if (!OnPath("dcm2niix"))
        GTEST_SKIP() << "dcm2niix is not installed";
    // Cubic voxels of 1 mm: the export's voxels are the files' own. dcm2niix may store them in
    // another order, so each voxel is found by its value (every one has its own) in both files
    // and placed by each file's affine.
    const char compare[] = R"(
import sys, nibabel, numpy
ours, theirs = nibabel.load(sys.argv[1]), nibabel.load(sys.argv[2])
a, b = numpy.asanyarray(ours.dataobj), numpy.asanyarray(theirs.dataobj)
worst = 0.0
for value in numpy.unique(a):
    i, j = numpy.argwhere(a == value), numpy.argwhere(b == value)
    assert len(i) == 1 and len(j) == 1, value
    p = ours.affine @ numpy.append(i[0], 1.0)
    q = theirs.affine @ numpy.append(j[0], 1.0)
    worst = max(worst, float(numpy.abs(p - q).max()))
print(worst)
)";
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        // 1 mm apart, the way p runs.
        const Vector normal = Cross(p.row, p.column);
        const double along = normal[0] * p.step[0] + normal[1] * p.step[1] + normal[2] * p.step[2];
        Placement cubic = p;
        cubic.step = Times(normal, along > 0 ? 1.0 : -1.0);
        TempFolder series;
        TempFolder out;
        WritePlacedSeries(series.path(), cubic, {{0x0028, 0x0030, "1\\1"}});
        ASSERT_EQ(RunCli({"convert", series.path(), out.file("ours.nii")}).status, 0);
        const std::optional<std::string> converted = RunToEnd(
            {"dcm2niix", "-b", "n", "-z", "n", "-f", "theirs", "-o", out.path(), series.path()}, {},
            std::chrono::minutes(1));
        ASSERT_TRUE(converted.has_value());
        ASSERT_TRUE(PathExists(out.file("theirs.nii"))) << *converted;
        const std::optional<std::string> worst =
            RunToEnd({"/usr/bin/python3", "-c", compare, out.file("ours.nii"), out.file("theirs.nii")}, {},
                     std::chrono::minutes(1));
        if (!worst)
            GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
        EXPECT_LT(std::stod(*worst), 1e-3) << *worst;
    }
}

// An orientation that cannot be read, or that spans no volume, places nothing: the NRRD
// header gives spacings, the NIfTI file sform and qform code 0, a warning says so, and the
// files stay one series. Before, a NaN split the series into one series per file, and the
// others wrote a singular matrix as if it placed the voxels.
TEST(PlacedExport, OrientationsThatPlaceNothingGiveNoPlacementAndOneSeries)
{
    struct Case {
        const char* name;
        const char* orientation;
    };
    const Case cases[] = {
        {"all zeros", "0\\0\\0\\0\\0\\0"},
        {"the row equal to the column", "1\\0\\0\\1\\0\\0"},
        {"a NaN", "nan\\0\\0\\0\\1\\0"},
        {"an infinity", "1\\0\\0\\0\\inf\\0"},
    };
    const std::string warning =
        "warning: the Image Orientation (Patient) of the first slice places no voxel: the export says nothing of where "
        "they lie\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder series;
        TempFolder out;
        for (int k = 0; k < 3; ++k) {
            DicomSliceFields fields;
            fields.pixelSpacing = "0.5\\0.5";
            fields.imagePosition = "0\\0\\" + std::to_string(1.5 * k);
            fields.extra = {{0x0020, 0x0037, c.orientation}, {0x0020, 0x000E, "1.2.3"}};
            WriteSlice(series.path(), "IM" + std::to_string(k + 1), fields);
        }
        const CliRun listed = RunCli({"series", series.path()});
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 2) << listed.out;

        const CliRun nrrd = RunCli({"convert", series.path(), out.file("v"), "--nrrd"});
        ASSERT_EQ(nrrd.status, 0) << nrrd.err;
        EXPECT_NE(nrrd.err.find(warning), std::string::npos) << nrrd.err;
        const std::string header = FileText(out.file("v.traw3D_ss.nhdr"));
        EXPECT_NE(header.find("\nspacings: "), std::string::npos) << header;
        EXPECT_EQ(header.find("space directions"), std::string::npos) << header;

        const CliRun nifti = RunCli({"convert", series.path(), out.file("v.nii")});
        ASSERT_EQ(nifti.status, 0) << nifti.err;
        EXPECT_NE(nifti.err.find(warning), std::string::npos) << nifti.err;
        const std::string bytes = FileText(out.file("v.nii"));
        ASSERT_GE(bytes.size(), 352u);
        EXPECT_EQ(bytes.substr(252, 4), std::string(4, '\0'));  // qform_code, sform_code
    }
}
