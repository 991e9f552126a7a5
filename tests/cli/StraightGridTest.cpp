#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// A series with a missing slice or a gantry tilt is exported on a straight, evenly spaced grid
// along its slices' true positions: every source slice's values are found where its file puts
// them, through the affine of the NIfTI file, and the qform says what the sform says, so that
// an ITK reader (which takes the qform) places it there too.
namespace {
using Vector = std::array<double, 3>;

const int kColumns = 6;
const int kRows = 5;
const double kColumnSpacing = 0.8;
const double kRowSpacing = 0.5;

int16_t ValueAt(int k, int x, int y)
{
    return static_cast<int16_t>(1000 * k + 10 * y + x);
}

// Axial slices at the given positions (LPS), slice k holding ValueAt(k, x, y), or only zeros
// and one marker of 5000 at (3, 2) in slice 2 when marked.
void WriteAxialSeries(const std::string& folder, const std::vector<Vector>& positions, bool marked)
{
    for (size_t k = 0; k < positions.size(); ++k) {
        DicomSliceFields fields;
        fields.columns = kColumns;
        fields.rows = kRows;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x) {
                const bool marker = k == 2 && x == 3 && y == 2;
                const int16_t value = marked ? (marker ? 5000 : 0) : ValueAt(static_cast<int>(k), x, y);
                fields.pixels.push_back(static_cast<uint16_t>(value));
            }
        char text[120];
        std::snprintf(text, sizeof text, "%.6f\\%.6f", kRowSpacing, kColumnSpacing);
        fields.pixelSpacing = text;
        std::snprintf(text, sizeof text, "%.6f\\%.6f\\%.6f", positions[k][0], positions[k][1], positions[k][2]);
        fields.imagePosition = text;
        fields.extra = {{0x0020, 0x0037, "1\\0\\0\\0\\1\\0"},
                        {0x0020, 0x000E, "1.2.826.0.1.3680043.8.7.3.1"},
                        {0x0020, 0x0013, std::to_string(k + 1)}};
        WriteSlice(folder, std::to_string(k + 1) + ".dcm", fields);
    }
}

// nibabel's reading of a NIfTI file: its shape, the largest difference between qform and sform,
// then per LPS point given (x y z ...) the voxel index its affine puts there (rounded) and the
// distance from that voxel's centre, followed by that voxel's row of values along x.
const char kRead[] = R"(
import sys, nibabel, numpy
image = nibabel.load(sys.argv[1])
data = numpy.asanyarray(image.dataobj.get_unscaled())
print(*image.shape, float(numpy.abs(image.get_qform() - image.get_sform()).max()))
inverse = numpy.linalg.inv(image.get_sform())
points = [float(v) for v in sys.argv[2:]]
for p in range(0, len(points), 3):
    ras = numpy.array([-points[p], -points[p + 1], points[p + 2], 1.0])
    index = inverse.dot(ras)[:3]
    voxel = numpy.rint(index).astype(int)
    print(*voxel, float(numpy.abs(index - voxel).max()), *data[:, voxel[1], voxel[2]].tolist())
)";

struct Found {
    std::array<int, 3> voxel{};
    double offset = 0.0;
    std::vector<long> row;  // values along x at the voxel's row and slice
};

struct Reading {
    std::array<int, 3> shape{};
    double qformToSform = 0.0;
    std::vector<Found> found;
};

std::optional<Reading> Read(const std::string& nifti, const std::vector<Vector>& points)
{
    std::vector<std::string> command = {"/usr/bin/python3", "-c", kRead, nifti};
    for (const Vector& p : points)
        for (double v : p)
            command.push_back(std::to_string(v));
    const std::optional<std::string> out = RunToEnd(command, {}, std::chrono::minutes(1));
    if (!out)
        return std::nullopt;
    std::istringstream lines(*out);
    Reading reading;
    lines >> reading.shape[0] >> reading.shape[1] >> reading.shape[2] >> reading.qformToSform;
    for (size_t p = 0; p < points.size(); ++p) {
        Found found;
        lines >> found.voxel[0] >> found.voxel[1] >> found.voxel[2] >> found.offset;
        found.row.resize(static_cast<size_t>(reading.shape[0]));
        for (long& v : found.row)
            lines >> v;
        reading.found.push_back(found);
    }
    return reading;
}

Vector Plus(const Vector& a, const Vector& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
}  // namespace

TEST(StraightGrid, AMissingSliceLeavesEverySliceAtItsPlaceOnAnEvenGrid)
{
    // Slices 2 mm apart with the one at 6 mm missing: 6 even slices, the fourth between its
    // neighbours.
    const std::vector<Vector> positions = {{-10, 20, 0}, {-10, 20, 2}, {-10, 20, 4}, {-10, 20, 8}, {-10, 20, 10}};
    TempFolder series;
    TempFolder out;
    WriteAxialSeries(series.path(), positions, false);
    const CliRun run = RunCli({"convert", series.path(), out.file("v.nii")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: uneven slice spacing: slices 2 and 3 (3.dcm, 4.dcm) are 4 mm apart, the first "
                           "two 2 mm; the export samples the slices onto an even grid along their positions\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("warning: the export samples slices 0 to 4 (unevenly spaced) onto 6 straight slices 2 mm "
                           "apart along the normal\nresolution (6 5 6)\n"),
              std::string::npos)
        << run.err;
    // Each slice's row 3 through the affine, and the missing slice's place.
    std::vector<Vector> points;
    for (const Vector& p : positions)
        points.push_back(Plus(p, {0, 3 * kRowSpacing, 0}));
    points.push_back({-10, 20 + 3 * kRowSpacing, 6});
    const std::optional<Reading> reading = Read(out.file("v.nii"), points);
    if (!reading)
        GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
    EXPECT_EQ(reading->shape, (std::array<int, 3>{6, 5, 6}));
    EXPECT_LT(reading->qformToSform, 1e-4);
    for (size_t k = 0; k <= positions.size(); ++k) {
        const Found& found = reading->found[k];
        EXPECT_LT(found.offset, 1e-3) << k;
        EXPECT_EQ(found.voxel[1], 3) << k;
        for (int x = 0; x < kColumns; ++x) {
            // The missing slice is the mean of its neighbours, 2 and 3.
            const long expected = k < positions.size() ? ValueAt(static_cast<int>(k), x, 3)
                                                       : (ValueAt(2, x, 3) + ValueAt(3, x, 3)) / 2;
            EXPECT_EQ(found.row[static_cast<size_t>(x)], expected) << "slice " << k << ", column " << x;
        }
    }

    // The streamed convert (convert-all's) and the cubic grid of every format straighten alike.
    const CliRun streamed = RunCli({"convert", series.path(), out.file("s.nii"), "--stream"});
    ASSERT_EQ(streamed.status, 0) << streamed.err;
    EXPECT_EQ(FileBytes(out.file("s.nii")), FileBytes(out.file("v.nii")));
    for (const char* format : {"c.nii", "c"}) {
        const CliRun cubic = RunCli({"convert", series.path(), out.file(format), "--grid", "cubic"});
        ASSERT_EQ(cubic.status, 0) << cubic.err;
        EXPECT_NE(cubic.err.find("onto 6 straight slices 2 mm apart along the normal\nresolution (9 5 24)\n"),
                  std::string::npos)
            << cubic.err;
    }

    // Slices evenly spaced within the tolerance keep the source's own grid.
    TempFolder even;
    WriteAxialSeries(even.path(), {{0, 0, 0}, {0, 0, 2}, {0, 0, 4.0005}}, false);
    const CliRun kept = RunCli({"convert", even.path(), out.file("even.nii")});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.err.find("warning:"), std::string::npos) << kept.err;
}

TEST(StraightGrid, ATiltedSeriesKeepsItsMarkerWhereTheFilesPutItAndItsQformIsItsSform)
{
    // Each slice 2 mm up and 0.5 mm (one row) back: a tilt of 14 degrees. The marker lies in
    // slice 2 at column 3, row 2.
    std::vector<Vector> positions;
    for (int k = 0; k < 5; ++k)
        positions.push_back({-10, 20 + 0.5 * k, -40.0 + 2 * k});
    TempFolder series;
    TempFolder out;
    WriteAxialSeries(series.path(), positions, true);
    const CliRun run = RunCli({"convert", series.path(), out.file("v.nii")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: the export samples slices 0 to 4 (tilted) onto 5 straight slices 2 mm apart "
                           "along the normal\n"),
              std::string::npos)
        << run.err;
    const Vector marker = Plus(positions[2], {3 * kColumnSpacing, 2 * kRowSpacing, 0});
    const std::optional<Reading> reading = Read(out.file("v.nii"), {marker});
    if (!reading)
        GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
    EXPECT_LT(reading->qformToSform, 1e-4);
    const Found& found = reading->found[0];
    EXPECT_LT(found.offset, 1e-3);
    EXPECT_EQ(found.row[3], 5000);
    EXPECT_EQ(found.row[2], 0);

    // ITK takes the qform: plastimatch, reading as ITK does, finds the marker at the same place.
    if (!OnPath("plastimatch"))
        GTEST_SKIP() << "plastimatch is not installed";
    const std::optional<std::string> header =
        RunToEnd({"plastimatch", "header", out.file("v.nii")}, {}, std::chrono::minutes(1));
    ASSERT_TRUE(header.has_value());
    Vector origin{}, spacing{};
    double direction[9] = {};
    std::istringstream lines(*header);
    std::string line;
    while (std::getline(lines, line)) {
        std::sscanf(line.c_str(), "Origin = %lf %lf %lf", &origin[0], &origin[1], &origin[2]);
        std::sscanf(line.c_str(), "Spacing = %lf %lf %lf", &spacing[0], &spacing[1], &spacing[2]);
        std::sscanf(line.c_str(), "Direction = %lf %lf %lf %lf %lf %lf %lf %lf %lf", &direction[0], &direction[1],
                    &direction[2], &direction[3], &direction[4], &direction[5], &direction[6], &direction[7],
                    &direction[8]);
    }
    // ITK's LPS place of the marker's voxel: origin + direction (columns) * spacing * index.
    for (int axis = 0; axis < 3; ++axis) {
        double at = origin[static_cast<size_t>(axis)];
        for (int j = 0; j < 3; ++j)
            at += direction[3 * axis + j] * spacing[static_cast<size_t>(j)] * found.voxel[static_cast<size_t>(j)];
        EXPECT_NEAR(at, marker[static_cast<size_t>(axis)], 1e-3) << "axis " << axis << "\n" << *header;
    }
}
