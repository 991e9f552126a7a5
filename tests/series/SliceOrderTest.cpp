/*
 * Checks in which order the files of a series become slices and which warnings go with that order.
 * The first tests call OrderSlices directly, on names and placements built in memory, and compare
 * the resulting file indices and warning texts. The later ones write folders, load them through
 * LoadInOrder and look at the console text, the warning list and the volume. Each slice written
 * there is filled with one number, so the first value of each loaded slice tells which file it
 * came from.
 */
#include "series/LoadSeries.h"
#include "series/SliceOrder.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Has no line end: the warning list holds the bare text, while the console checks add the newline
// themselves.
const char kReordered[] =
    "warning: the file names do not follow the slice positions: the slices are loaded in ascending position order";

// Files 1.dcm, 2.dcm, ... at the given places on the z axis; NAN for a file without a position.
struct Series {
    std::vector<std::string> names;
    std::vector<SlicePlacement> placements;
};

Series AlongZ(const std::vector<double>& zs)
{
    Series series;
    for (size_t k = 0; k < zs.size(); ++k) {
        series.names.push_back(std::to_string(k + 1) + ".dcm");
        SlicePlacement placement;
        // NAN never compares equal, not even to itself, so it has to be found with isnan. It is
        // still copied into the position below, where only this flag tells that it is no place.
        placement.hasPosition = !std::isnan(zs[k]);
        placement.position[0] = 100.0;
        placement.position[1] = -50.0 + static_cast<double>(k);  // off the normal: no effect
        placement.position[2] = zs[k];
        series.placements.push_back(placement);
    }
    return series;
}
}  // namespace

TEST(SliceOrder, KeepsMonotonicNamesAndOrdersTheRestByPosition)
{
    struct Case {
        const char* name;
        std::vector<double> zs;
        SliceOrder rule;
        // order[i] is the index of the file that becomes slice i: z values {2, 0, 3, 1} sorted
        // upwards give {1, 3, 0, 2}.
        std::vector<int32_t> order;
        std::vector<std::string> warnings;
    };
    const double none = NAN;
    // Automatic keeps the name order when the positions rise or fall throughout and otherwise
    // sorts them upwards. Position sorts upwards even a falling series, and Name never reorders. A
    // shared position, or one missing from some files, makes the first two fall back to name order
    // with a warning; when no file has a position, only Position warns.
    const Case cases[] = {
        {"ascending", {0, 1, 2, 3}, SliceOrder::Automatic, {0, 1, 2, 3}, {}},
        {"descending", {3, 2, 1, 0}, SliceOrder::Automatic, {0, 1, 2, 3}, {}},
        {"scrambled", {2, 0, 3, 1}, SliceOrder::Automatic, {1, 3, 0, 2}, {kReordered}},
        {"scrambled by name",
         {2, 0, 3, 1},
         SliceOrder::Name,
         {0, 1, 2, 3},
         {"warning: uneven slice spacing: slices 1 and 2 (2.dcm, 3.dcm) are 3 mm apart, the first two 2 mm; the "
          "export samples the slices onto an even grid along their positions"}},
        {"scrambled by position", {2, 0, 3, 1}, SliceOrder::Position, {1, 3, 0, 2}, {}},
        {"descending by position", {3, 2, 1, 0}, SliceOrder::Position, {3, 2, 1, 0}, {}},
        {"two slices", {5, 4}, SliceOrder::Position, {1, 0}, {}},
        {"duplicates",
         {0, 1, 1, 2},
         SliceOrder::Automatic,
         {0, 1, 2, 3},
         {"warning: 2.dcm and 3.dcm share one slice position: the slices are loaded in file-name order"}},
        {"scrambled duplicates",
         {1, 0, 1},
         SliceOrder::Position,
         {0, 1, 2},
         {"warning: 1.dcm and 3.dcm share one slice position: the slices are loaded in file-name order"}},
        {"one position missing",
         {2, none, 0},
         SliceOrder::Automatic,
         {0, 1, 2},
         {"warning: 1 of 3 files have no Image Position (Patient): the slices are loaded in file-name order"}},
        {"no positions", {none, none, none}, SliceOrder::Automatic, {0, 1, 2}, {}},
        {"no positions, by position",
         {none, none},
         SliceOrder::Position,
         {0, 1},
         {"warning: 2 of 2 files have no Image Position (Patient): the slices are loaded in file-name order"}},
        {"no positions, by name", {none, 3, none}, SliceOrder::Name, {0, 1, 2}, {}},
        {"a missing slice",
         {0, 1, 2, 4, 5},
         SliceOrder::Automatic,
         {0, 1, 2, 3, 4},
         {"warning: uneven slice spacing: slices 2 and 3 (3.dcm, 4.dcm) are 2 mm apart, the first two 1 mm; the "
          "export samples the slices onto an even grid along their positions"}},
        {"the largest of several gaps, descending",
         {10, 9, 8, 7.5, 5, 4},
         SliceOrder::Automatic,
         {0, 1, 2, 3, 4, 5},
         {"warning: uneven slice spacing: slices 3 and 4 (4.dcm, 5.dcm) are 2.5 mm apart, the first two 1 mm; the "
          "export samples the slices onto an even grid along their positions"}},
        {"uneven after reordering",
         {3, 0, 1, 5},
         SliceOrder::Automatic,
         {1, 2, 0, 3},
         {kReordered, "warning: uneven slice spacing: slices 1 and 2 (3.dcm, 1.dcm) are 2 mm apart, the first two 1 "
                      "mm; the export samples the slices onto an even grid along their positions"}},
        {"within 1 %", {0, 1.25, 2.51, 3.76}, SliceOrder::Automatic, {0, 1, 2, 3}, {}},
        {"within 0.001 mm", {0, 0.0001, 0.0002, 0.00035}, SliceOrder::Automatic, {0, 1, 2, 3}, {}},
        {"uneven, by name",
         {0, 1, 3},
         SliceOrder::Name,
         {0, 1, 2},
         {"warning: uneven slice spacing: slices 1 and 2 (2.dcm, 3.dcm) are 2 mm apart, the first two 1 mm; the "
          "export samples the slices onto an even grid along their positions"}},
        {"even, by name", {3, 2, 1}, SliceOrder::Name, {0, 1, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Series series = AlongZ(c.zs);
        const SliceOrdering ordering = OrderSlices(series.names, series.placements, c.rule);
        // For {3, 0, 1, 5} the sorted z values are 0, 1, 3, 5, from files 1, 2, 0, 3.
        EXPECT_EQ(ordering.order, c.order);
        // Slice numbers in a warning count from 0 in the order used, and the gap named is the one
        // furthest from the first. Steps of 1.25, 1.26 and 1.25 mm pass because 0.01 is under 1 %
        // of 1.25; steps of 0.0001 and 0.00015 mm differ by half but by less than 0.001 mm, and
        // pass too.
        EXPECT_EQ(ordering.warnings, c.warnings);
    }
}

TEST(SliceOrder, PlacesSlicesAlongTheNormalOfTheFirstFilesOrientation)
{
    // Sagittal slices: rows along y, columns down z, so the normal is -x.
    Series sagittal = AlongZ({7, -3, 5});
    const double xs[] = {10, 12, 11};
    for (size_t k = 0; k < 3; ++k) {
        SlicePlacement& placement = sagittal.placements[k];
        placement.position[0] = xs[k];
        // All three placements get the numbers below, but only the first file is marked as having
        // an orientation, so the normal has to come from it.
        placement.hasOrientation = k == 0;
        const double orientation[6] = {0, 1, 0, 0, 0, -1};
        std::copy(orientation, orientation + 6, placement.orientation);
    }
    SliceOrdering ordering = OrderSlices(sagittal.names, sagittal.placements, SliceOrder::Automatic);
    // Along -x the files lie at -10, -12 and -11, neither rising nor falling throughout, so they
    // are sorted: file 1, then 2, then 0.
    EXPECT_EQ(ordering.order, (std::vector<int32_t>{1, 2, 0}));  // ascending along -x
    EXPECT_EQ(ordering.warnings, std::vector<std::string>{kReordered});

    // Running along the normal (x 10, 11, 12), whatever z does: untouched.
    sagittal.placements[1].position[0] = 11;
    sagittal.placements[2].position[0] = 12;
    ordering = OrderSlices(sagittal.names, sagittal.placements, SliceOrder::Automatic);
    // Along -x the places are now -10, -11 and -12, a falling run that Automatic keeps. The z
    // values 7, -3 and 5 would have given {1, 2, 0}.
    EXPECT_EQ(ordering.order, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(ordering.warnings.empty());

    // An orientation of no direction gives the z axis.
    std::fill(sagittal.placements[0].orientation, sagittal.placements[0].orientation + 6, 0.0);
    ordering = OrderSlices(sagittal.names, sagittal.placements, SliceOrder::Automatic);
    // hasOrientation is still true, but zero vectors have no cross product to take a normal from.
    // The z values 7, -3 and 5 decide instead and put files 1, 2 and 0 in that order.
    EXPECT_EQ(ordering.order, (std::vector<int32_t>{1, 2, 0}));
}

namespace {
// Slice k at z = 1.25 k, every value of it k, written under a name that sorts in another order
// than the positions; the lowest slice has its own pixel spacing.
void WriteUidNamedSeries(const std::string& folder)
{
    const char* names[] = {"1.2.826.0.1.3680043.8.7.904.dcm", "1.2.826.0.1.3680043.8.7.311.dcm",
                           "1.2.826.0.1.3680043.8.7.775.dcm", "1.2.826.0.1.3680043.8.7.102.dcm",
                           "1.2.826.0.1.3680043.8.7.560.dcm"};
    for (int k = 0; k < 5; ++k) {
        DicomSliceFields fields;
        fields.columns = 2;
        fields.rows = 2;
        fields.pixels = std::vector<uint16_t>(4, static_cast<uint16_t>(k));
        // DICOM gives the row spacing first and the column spacing second, so pitchX is 0.8 when
        // this slice is loaded first and 0.5 when another one is.
        fields.pixelSpacing = k == 0 ? "0.6\\0.8" : "0.5\\0.5";
        char position[32];
        std::snprintf(position, sizeof position, "0\\0\\%.2f", 1.25 * k);
        fields.imagePosition = position;
        WriteSlice(folder, names[k], fields);
    }
}

struct OrderedLoad {
    Status status;
    std::string console;
    std::vector<std::string> warnings;
    TVolume volume;
};

void LoadInOrder(const std::string& folder, SliceOrder order, OrderedLoad& load)
{
    LoadOptions options;
    options.order = order;
    StderrCapture console;
    // The empty braces pass a default Progress. Warnings reach both the list and the console, so a
    // test can compare the two.
    load.status = LoadSeries(load.volume, folder, options, {}, &load.warnings);
    load.console = console.text();
}

// One value a slice is enough, as the folders loaded here hold slices of a single number. A volume
// of depth 0 gives an empty list.
std::vector<float> FirstValues(const TVolume& volume)
{
    std::vector<float> values;
    for (int32_t k = 0; k < volume.depth; ++k)
        values.push_back(volume.slices[k][0]);
    return values;
}
}  // namespace

TEST(SliceOrder, AUidNamedFolderLoadsInPositionOrderWithOneWarningLine)
{
    TempFolder folder;
    WriteUidNamedSeries(folder.path());
    // Name order is 102, 311, 560, 775, 904: slices 3, 1, 4, 2, 0.
    struct Case {
        const char* name;
        SliceOrder order;
        std::string console;
        std::vector<std::string> warnings;
        std::vector<float> slices;
        double pitchX;
        // The distance between the first two slices as loaded: 1.25 in position order, but 2.5 in
        // name order, where slices 3 and 1 (z = 3.75 and 1.25) come first.
        double pitchZ;
    };
    // The last two numbers are the lowest and highest value of the volume, which do not depend on
    // the order.
    const std::string lines = "resolution 2 2 5\n[0/5]done...0.000000 4.000000\n";
    // In name order z runs 3.75, 1.25, 5, 2.5, 0, so the steps are 2.5, 3.75, 2.5 and 2.5 mm and
    // the second one stands out.
    const std::string kByNameUneven =
        "warning: uneven slice spacing: slices 1 and 2 (1.2.826.0.1.3680043.8.7.311.dcm, "
        "1.2.826.0.1.3680043.8.7.560.dcm) are 3.75 mm apart, the first two 2.5 mm; the export samples the slices onto an "
        "even grid along their positions";
    // The parentheses make a std::string first; kReordered + "\n" alone would add two character
    // pointers, which does not compile.
    const Case cases[] = {
        {"automatic", SliceOrder::Automatic, kReordered + ("\n" + lines), {kReordered}, {0, 1, 2, 3, 4}, 0.8, 1.25},
        {"by position", SliceOrder::Position, lines, {}, {0, 1, 2, 3, 4}, 0.8, 1.25},
        {"by name, gaps told", SliceOrder::Name, kByNameUneven + ("\n" + lines), {kByNameUneven}, {3, 1, 4, 2, 0},
         0.5, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedLoad load;
        LoadInOrder(folder.path(), c.order, load);
        ASSERT_TRUE(load.status.ok()) << load.status.message();
        EXPECT_EQ(load.console, c.console);
        EXPECT_EQ(load.warnings, c.warnings);
        EXPECT_EQ(FirstValues(load.volume), c.slices);
        EXPECT_EQ(load.volume.pitchX, c.pitchX);
        EXPECT_EQ(load.volume.pitchZ, c.pitchZ);
    }
}

TEST(SliceOrder, MonotonicFoldersLoadAsBeforeAndUnevenOnesWarnBeforeTheFirstLine)
{
    struct Case {
        const char* name;
        std::vector<double> zs;
        // Carries its own line end, so that an empty text adds nothing in front of the resolution
        // line.
        std::string warning;
    };
    const Case cases[] = {
        {"ascending", {0, 1.25, 2.5}, ""},
        {"descending", {2.5, 1.25, 0}, ""},
        {"a slice missing", {0, 1.25, 3.75},
         "warning: uneven slice spacing: slices 1 and 2 (2.dcm, 3.dcm) are 2.5 mm apart, the first two 1.25 mm; the "
         "export samples the slices onto an even grid along their positions\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        for (size_t k = 0; k < c.zs.size(); ++k) {
            // The size is left at the fixture's default, 4 x 4 as the console line shows, which
            // the 16 values below fill.
            DicomSliceFields fields;
            fields.pixels = std::vector<uint16_t>(16, static_cast<uint16_t>(k));
            fields.imagePosition = "0\\0\\" + std::to_string(c.zs[k]);
            WriteSlice(folder.path(), std::to_string(k + 1) + ".dcm", fields);
        }
        OrderedLoad load;
        LoadInOrder(folder.path(), SliceOrder::Automatic, load);
        EXPECT_EQ(load.console, c.warning + "resolution 4 4 3\n[0/3]done...0.000000 2.000000\n");
        EXPECT_EQ(FirstValues(load.volume), (std::vector<float>{0, 1, 2}));
        // The first step without its sign: the falling series gives 1.25 too, and the missing
        // slice does not raise it to the mean of 1.875.
        EXPECT_EQ(load.volume.pitchZ, 1.25);
    }
}
