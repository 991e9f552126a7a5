#include "export/ExportPlan.h"

#include "export/ExportWriter.h"
#include "export/NrrdHeader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// 4 x 3 x 6 voxels of (0.5, 0.5, 1.0) mm: full resolution (4, 3, 12), sizes 0 to 4.
VolumeGeometry Geometry(double pitchZ = 1.0, int32_t depth = 6)
{
    return {{4, 3, depth}, {0.5, 0.5, pitchZ}};
}

std::string Text(const AxisCounts& counts)
{
    return std::to_string(counts.x) + " " + std::to_string(counts.y) + " " + std::to_string(counts.z);
}

ExportGrid Grid()
{
    const PlannedGrid planned = PlanExportGrid(Geometry(), std::nullopt);
    EXPECT_TRUE(planned.status.ok()) << planned.status.message();
    return planned.grid;
}

SeriesAttributes Rescaled(bool uniform)
{
    SeriesAttributes attributes;
    attributes.description = "head";
    attributes.hasRescale = true;
    attributes.rescaleSlope = 2.0;
    attributes.rescaleIntercept = -1024.0;
    attributes.rescaleUniform = uniform;
    return attributes;
}
}  // namespace

TEST(ExportPlan, TheGridChecksTheBoxFirstWhereThereIsAVolume)
{
    struct Case {
        const char* what;
        VolumeGeometry geometry;
        std::optional<ClipBox> clip;
        ExportRule rule;
        const char* message;
    };
    const Case cases[] = {
        // No volume has no axes to check a box against.
        {"no volume and a box beyond it", Geometry(1.0, 0), ClipBox{0, 9, 0, 9, 0, 9}, ExportRule::Source,
         "cannot export: no volume is loaded"},
        {"a box beyond the volume and a zero pitch", Geometry(0.0), ClipBox{0, 4, 0, 2, 0, 5}, ExportRule::ClipBox,
         "cannot export: clipping box X 0:4 is not an ordered range within 0:3"},
        {"a reversed box", Geometry(), ClipBox{0, 3, 0, 2, 4, 3}, ExportRule::ClipBox,
         "cannot export: clipping box Z 4:3 is not an ordered range within 0:5"},
        {"a zero pitch", Geometry(0.0), std::nullopt, ExportRule::Source,
         "cannot export: the voxel pitch (0.500000 0.500000 0.000000) is not positive and finite"},
        {"a grid beyond 32 bits", {{4, 3, 6}, {1.0, 1e10, 1.0}}, std::nullopt, ExportRule::Source,
         "cannot export: the full-resolution grid (4 30000000000 6) exceeds 2147483647 voxels on an axis"},
    };
    for (const Case& c : cases) {
        const PlannedGrid planned = PlanExportGrid(c.geometry, c.clip);
        EXPECT_EQ(planned.refusedBy, c.rule) << c.what;
        EXPECT_EQ(planned.status.code(), c.rule == ExportRule::Source && c.geometry.counts.z == 0
                                             ? StatusCode::NoInput
                                             : StatusCode::Refused)
            << c.what;
        EXPECT_EQ(planned.status.message(), c.message) << c.what;
    }
}

TEST(ExportPlan, TheGridIsTheWholeVolumeUnlessClippedAndOffersAFifthToAll)
{
    const ExportGrid whole = Grid();
    EXPECT_EQ(whole.box.xmax, 3);
    EXPECT_EQ(whole.box.ymax, 2);
    EXPECT_EQ(whole.box.zmax, 5);
    EXPECT_EQ(Text(whole.fullResolution), "4 3 12");
    EXPECT_EQ(whole.sizes.minimum, 0);
    EXPECT_EQ(whole.sizes.maximum, 4);

    const PlannedGrid clipped = PlanExportGrid({{40, 30, 6}, {0.5, 0.5, 1.0}}, ClipBox{10, 29, 0, 9, 1, 2});
    ASSERT_TRUE(clipped.status.ok());
    EXPECT_EQ(Text(clipped.grid.fullResolution), "20 10 4");
    EXPECT_EQ(clipped.grid.sizes.minimum, 4);
    EXPECT_EQ(clipped.grid.sizes.maximum, 20);
}

TEST(ExportPlan, TheFileIsNamedByItsTypeAndTheSizeLiesInTheDialogsRange)
{
    struct Case {
        const char* out;
        std::optional<ExportFormat> format;
        bool nrrdHeader;
        ExportFormat written;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"v", std::nullopt, false, ExportFormat::Traw3D, {"v.traw3D_ss"}},
        {"v.traw3D_ss", std::nullopt, true, ExportFormat::Traw3D, {"v.traw3D_ss", "v.traw3D_ss.nhdr"}},
        {"v.TRAW3D_SS", std::nullopt, false, ExportFormat::Traw3D, {"v.TRAW3D_SS.traw3D_ss"}},
        {"d/v.nii", std::nullopt, false, ExportFormat::Nifti, {"d/v.nii"}},
        {"v.nii.gz", std::nullopt, false, ExportFormat::Nifti, {"v.nii.gz"}},
        {"v", ExportFormat::Nifti, false, ExportFormat::Nifti, {"v.nii"}},
        // The save dialog's first type keeps its own extension whatever the name says.
        {"v.nii", ExportFormat::Traw3D, false, ExportFormat::Traw3D, {"v.nii.traw3D_ss"}},
    };
    // A NIfTI file keeps the series' own grid, a traw3D_ss file takes the cubic one.
    for (const Case& c : cases) {
        ExportChoices choices;
        choices.out = c.out;
        choices.format = c.format;
        choices.nrrdHeader = c.nrrdHeader;
        const PlannedExport planned = PlanExport(Grid(), SeriesAttributes(), choices);
        ASSERT_TRUE(planned.status.ok()) << c.out << ": " << planned.status.message();
        EXPECT_EQ(planned.plan.format, c.written) << c.out;
        EXPECT_EQ(planned.plan.path, c.files.front()) << c.out;
        EXPECT_EQ(planned.plan.files, c.files) << c.out;
        EXPECT_EQ(Text(planned.plan.counts), c.written == ExportFormat::Nifti ? "4 3 6" : "4 3 12") << c.out;
    }

    for (const int32_t size : {-1, 5}) {
        ExportChoices choices;
        choices.size = size;
        choices.out = "v";
        const PlannedExport planned = PlanExport(Grid(), SeriesAttributes(), choices);
        EXPECT_EQ(planned.refusedBy, ExportRule::Size) << size;
        EXPECT_EQ(planned.status.message(),
                  "cannot export: an output count x of " + std::to_string(size) + " lies outside 0:4");
    }
}

TEST(ExportPlan, TheGridIsTheSeriesOwnForNiftiAndCubicForTraw3DOrASize)
{
    using Grid = ExportGridKind;
    struct Case {
        const char* what;
        const char* out;
        std::optional<Grid> grid;
        std::optional<int32_t> size;
        Grid planned;
        const char* counts;
        double rateZ;
    };
    // The grid of 4 x 3 x 6 voxels of (0.5, 0.5, 1.0) mm clipped to z 1:4.
    const Case cases[] = {
        {"NIfTI", "v.nii", std::nullopt, std::nullopt, Grid::Source, "4 3 4", 1.0},
        {"NIfTI of a size", "v.nii", std::nullopt, 2, Grid::Cubic, "2 1 4", 1.0},
        {"NIfTI, cubic", "v.nii", Grid::Cubic, std::nullopt, Grid::Cubic, "4 3 8", 0.5},
        {"traw3D_ss", "v", std::nullopt, std::nullopt, Grid::Cubic, "4 3 8", 0.5},
        {"traw3D_ss, source", "v", Grid::Source, std::nullopt, Grid::Source, "4 3 4", 1.0},
    };
    const PlannedGrid clipped = PlanExportGrid(Geometry(), ClipBox{0, 3, 0, 2, 1, 4});
    ASSERT_TRUE(clipped.status.ok());
    for (const Case& c : cases) {
        ExportChoices choices;
        choices.out = c.out;
        choices.grid = c.grid;
        choices.size = c.size;
        const PlannedExport planned = PlanExport(clipped.grid, SeriesAttributes(), choices);
        ASSERT_TRUE(planned.status.ok()) << c.what << ": " << planned.status.message();
        EXPECT_EQ(planned.plan.grid, c.planned) << c.what;
        EXPECT_EQ(Text(planned.plan.counts), c.counts) << c.what;
        EXPECT_EQ(planned.plan.rates.z, c.rateZ) << c.what;
        if (c.planned == Grid::Source) {
            EXPECT_EQ(planned.plan.rates.x, 1.0) << c.what;
            EXPECT_EQ(planned.plan.pitches.z, 1.0) << c.what;
        }
    }

    ExportChoices sized;
    sized.out = "v.nii";
    sized.grid = Grid::Source;
    sized.size = 4;
    const PlannedExport refused = PlanExport(clipped.grid, SeriesAttributes(), sized);
    EXPECT_EQ(refused.refusedBy, ExportRule::SourceGridSize);
    EXPECT_EQ(refused.status.message(),
              "cannot export: an output size resamples onto cubic voxels; the source grid keeps the series' own");
}

TEST(ExportPlan, ANiftiFileKeepsTheSourcesSampleTypeAndRescaledValuesAreFloats)
{
    struct Case {
        const char* what;
        int32_t bitsAllocated;
        bool signedSamples;
        ExportFormat format;
        ExportValues values;
        SampleType samples;
        uint64_t sampleBytes;
    };
    const Case cases[] = {
        {"signed 16-bit", 16, true, ExportFormat::Nifti, ExportValues::Stored, SampleType::Int16, 2},
        {"unsigned 16-bit", 16, false, ExportFormat::Nifti, ExportValues::Stored, SampleType::UInt16, 2},
        {"signed 8-bit", 8, true, ExportFormat::Nifti, ExportValues::Stored, SampleType::Int8, 1},
        {"unsigned 8-bit", 8, false, ExportFormat::Nifti, ExportValues::Stored, SampleType::UInt8, 1},
        {"a volume of no files", 0, false, ExportFormat::Nifti, ExportValues::Stored, SampleType::Int16, 2},
        {"rescaled", 16, false, ExportFormat::Nifti, ExportValues::Rescaled, SampleType::Float32, 4},
        {"traw3D_ss of unsigned 16-bit", 16, false, ExportFormat::Traw3D, ExportValues::Stored, SampleType::Int16, 2},
        {"traw3D_ss of rescaled 8-bit", 8, false, ExportFormat::Traw3D, ExportValues::Rescaled, SampleType::Int16, 2},
    };
    for (const Case& c : cases) {
        SeriesAttributes attributes = Rescaled(true);
        attributes.bitsAllocated = c.bitsAllocated;
        attributes.signedSamples = c.signedSamples;
        ExportTarget target;
        target.path = c.format == ExportFormat::Nifti ? "v.nii" : "v.traw3D_ss";
        target.format = c.format;
        target.values = c.values;
        const PlannedExport planned =
            PlanExportOfCounts(Geometry(), attributes, WholeClipBox({4, 3, 6}), {4, 3, 6}, false, target);
        ASSERT_TRUE(planned.status.ok()) << c.what;
        EXPECT_EQ(planned.plan.samples, c.samples) << c.what;
        EXPECT_EQ(planned.plan.nifti.samples, c.samples) << c.what;
        const uint64_t headerBytes = c.format == ExportFormat::Nifti ? 352 : 36;
        EXPECT_EQ(NewExportWriter(planned.plan)->Bytes(), headerBytes + c.sampleBytes * 4 * 3 * 6) << c.what;
    }
}

TEST(ExportPlan, CountsRatesAndPitchesFollowTheSizeAsTheDialogDerivesThem)
{
    struct Case {
        int32_t size;
        AxisCounts counts;
        AxisValues rates;
    };
    // y and z are truncated from 3 * size / 4 and 12 * size / 4; a count of 0 gives inf.
    const Case cases[] = {
        {4, {4, 3, 12}, {1.0, 1.0, 0.5}},
        {3, {3, 2, 9}, {4.0 / 3, 1.5, 6.0 / 9}},
        {1, {1, 0, 3}, {4.0, INFINITY, 2.0}},
    };
    for (const Case& c : cases) {
        ExportChoices choices;
        choices.size = c.size;
        choices.out = "v";
        choices.flip = true;
        const PlannedExport planned = PlanExport(Grid(), SeriesAttributes(), choices);
        ASSERT_TRUE(planned.status.ok()) << c.size;
        const ExportPlan& plan = planned.plan;
        EXPECT_EQ(Text(plan.counts), Text(c.counts)) << c.size;
        EXPECT_EQ(plan.rates.x, c.rates.x) << c.size;
        EXPECT_EQ(plan.rates.y, c.rates.y) << c.size;
        EXPECT_EQ(plan.rates.z, c.rates.z) << c.size;
        EXPECT_EQ(plan.pitches.x, c.rates.x * 0.5) << c.size;
        EXPECT_EQ(plan.pitches.z, c.rates.z * 1.0) << c.size;
        EXPECT_TRUE(plan.flip);
        EXPECT_FALSE(plan.placement) << "a series without position and orientation is not placed";
    }
}

// Where two rules meet, the first one told is the one the CLI's usage problems came first in.
TEST(ExportPlan, RefusesTheFilesRulesInOneOrder)
{
    struct Case {
        const char* what;
        AxisCounts counts;
        ExportFormat format;
        bool nrrdHeader;
        bool rescaledOfDifferentRescales;
        const char* path;
        ExportRule rule;
        const char* message;
    };
    const Case cases[] = {
        {"a NRRD header of an empty NIfTI file", {2, 0, 2}, ExportFormat::Nifti, true, true, "v.nii",
         ExportRule::NrrdOfNifti, "cannot export: a NRRD header describes a traw3D_ss file, not NIfTI"},
        {"a NRRD header of an empty axis and a name with a line break", {2, 2, 0}, ExportFormat::Traw3D, true, true,
         "v\n.traw3D_ss", ExportRule::NrrdEmptyAxis, "cannot export: a NRRD header needs a voxel on every axis"},
        {"an empty NIfTI axis and rescaled values", {0, 2, 2}, ExportFormat::Nifti, false, true, "v.nii",
         ExportRule::NiftiEmptyAxis, "cannot export: a NIfTI file needs a voxel on every axis"},
        {"a negative count", {2, -1, 2}, ExportFormat::Traw3D, false, true, "v.traw3D_ss", ExportRule::FileSize,
         "cannot export: an output count is negative"},
        {"a file beyond any file system and rescaled values", {2147483647, 2147483647, 2147483647},
         ExportFormat::Traw3D, false, true, "v.traw3D_ss", ExportRule::FileSize,
         "cannot export: 1.98070406009e+28 bytes exceed the largest possible file"},
        {"rescaled values and a name with a line break", {2, 2, 2}, ExportFormat::Traw3D, true, true,
         "v\r.traw3D_ss", ExportRule::RescaledValues,
         "cannot export rescaled values: the slices' Rescale Slope and Intercept differ"},
        {"a NRRD header of a name with a line break", {2, 2, 2}, ExportFormat::Traw3D, true, false,
         "d\n/v\n.traw3D_ss", ExportRule::NrrdName,
         "cannot export: a NRRD header cannot name a data file with a line break in its name"},
        {"a NIfTI axis beyond 16 bits", {2, 32768, 2}, ExportFormat::Nifti, false, false, "v.nii",
         ExportRule::NiftiAxis, "cannot export: a NIfTI-1 file holds at most 32767 voxels on an axis, not 2 32768 2"},
    };
    for (const Case& c : cases) {
        ExportTarget target;
        target.path = c.path;
        target.format = c.format;
        target.nrrdHeader = c.nrrdHeader;
        target.values = c.rescaledOfDifferentRescales ? ExportValues::Rescaled : ExportValues::Stored;
        const PlannedExport planned =
            PlanExportOfCounts(Geometry(), Rescaled(false), WholeClipBox({4, 3, 6}), c.counts, false, target);
        EXPECT_EQ(planned.refusedBy, c.rule) << c.what;
        EXPECT_EQ(planned.status.code(), StatusCode::Refused) << c.what;
        EXPECT_EQ(planned.status.message(), c.message) << c.what;
    }

    // A box the volume cannot hold is the source's refusal, before any of the file's.
    ExportTarget nifti;
    nifti.path = "v.nii";
    nifti.format = ExportFormat::Nifti;
    const PlannedExport beyond =
        PlanExportOfCounts(Geometry(), SeriesAttributes(), ClipBox{0, 4, 0, 2, 0, 5}, {0, 0, 0}, false, nifti);
    EXPECT_EQ(beyond.refusedBy, ExportRule::Source);
    EXPECT_EQ(beyond.status.message(), "cannot export: clipping box X 0:4 is not an ordered range within 0:3");
}

TEST(ExportPlan, SaysWhatTheValuesAreInTheHeadersOfEachType)
{
    struct Case {
        const char* what;
        SeriesAttributes attributes;
        ExportFormat format;
        ExportValues values;
        double slope, intercept;          // the NIfTI header's scaling
        double rescaleSlope, rescaleIntercept;  // what rescaled values are made of
        const char* description;
        const char* nrrdValues;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"stored values without a rescale", SeriesAttributes(), ExportFormat::Nifti, ExportValues::Stored, 1.0, 0.0,
         1.0, 0.0, "", "", {}},
        {"stored values of one rescale", Rescaled(true), ExportFormat::Nifti, ExportValues::Stored, 2.0, -1024.0, 2.0,
         -1024.0, "head", "", {}},
        {"stored values of different rescales", Rescaled(false), ExportFormat::Nifti, ExportValues::Stored, 1.0, 0.0,
         2.0, -1024.0, "head", "",
         {"warning: the slices' Rescale Slope and Intercept differ: the NIfTI file's scl_slope and scl_inter are 1 "
          "and 0"}},
        // A traw3D_ss file has no scaling to warn of.
        {"a traw3D_ss file of different rescales", Rescaled(false), ExportFormat::Traw3D, ExportValues::Stored, 1.0,
         0.0, 2.0, -1024.0, "head", "", {}},
        {"rescaled values", Rescaled(true), ExportFormat::Nifti, ExportValues::Rescaled, 1.0, 0.0, 2.0, -1024.0,
         "rescaled values; head", "rescaled: Rescale Slope 2 x stored + Rescale Intercept -1024", {}},
    };
    for (const Case& c : cases) {
        ExportTarget target;
        target.path = "v";
        target.format = c.format;
        target.values = c.values;
        const PlannedExport planned =
            PlanExportOfCounts(Geometry(), c.attributes, WholeClipBox({4, 3, 6}), {2, 2, 2}, false, target);
        ASSERT_TRUE(planned.status.ok()) << c.what;
        const ExportPlan& plan = planned.plan;
        EXPECT_EQ(plan.nifti.slope, c.slope) << c.what;
        EXPECT_EQ(plan.nifti.intercept, c.intercept) << c.what;
        EXPECT_EQ(plan.rescaleSlope, c.rescaleSlope) << c.what;
        EXPECT_EQ(plan.rescaleIntercept, c.rescaleIntercept) << c.what;
        EXPECT_EQ(plan.nifti.description, c.description) << c.what;
        EXPECT_EQ(plan.nrrdValues, c.nrrdValues) << c.what;
        EXPECT_EQ(plan.warnings, c.warnings) << c.what;
        EXPECT_EQ(Text(plan.nifti.counts), Text(plan.counts)) << c.what;
        EXPECT_EQ(plan.nifti.pitches.z, plan.pitches.z) << c.what;
    }
}

TEST(ExportPlan, EachTypesWriterNeedsItsHeaderAndTwoBytesASample)
{
    struct Case {
        ExportFormat format;
        bool nrrdHeader;
        const char* path;
        uint64_t fileBytes;
    };
    const Case cases[] = {
        {ExportFormat::Traw3D, false, "v.traw3D_ss", 36 + 2 * 4 * 3 * 12},
        {ExportFormat::Traw3D, true, "d/v.traw3D_ss", 36 + 2 * 4 * 3 * 12},
        {ExportFormat::Nifti, false, "v.nii.gz", 352 + 2 * 4 * 3 * 12},
    };
    for (const Case& c : cases) {
        ExportTarget target;
        target.path = c.path;
        target.format = c.format;
        target.nrrdHeader = c.nrrdHeader;
        const PlannedExport planned =
            PlanExportOfCounts(Geometry(), SeriesAttributes(), WholeClipBox({4, 3, 6}), {4, 3, 12}, false, target);
        ASSERT_TRUE(planned.status.ok()) << c.path;
        const uint64_t headerBytes =
            c.nrrdHeader ? NrrdHeaderText("v.traw3D_ss", {4, 3, 12}, planned.plan.pitches).size() : 0;
        EXPECT_EQ(NewExportWriter(planned.plan)->Bytes(), c.fileBytes + headerBytes) << c.path;
    }
}

TEST(ExportPlan, APitchAtFaultIsSaidByItsAttributeAndFilesWhereTheSlicesAreNamed)
{
    SeriesAttributes named;
    named.sliceNames = {"a.dcm", "b.dcm"};
    SeriesAttributes placed = named;
    placed.first.hasPosition = placed.second.hasPosition = true;
    struct Case {
        const char* what;
        AxisValues pitches;
        SeriesAttributes attributes;
        const char* message;
    };
    const Case cases[] = {
        {"no column pitch", {-1.0, -1.0, 1.0}, named,
         "cannot export: a.dcm has no readable Pixel Spacing (0028,0030) for the pitch between its columns"},
        {"a row pitch of 0", {0.5, 0.0, 1.0}, named,
         "cannot export: the Pixel Spacing (0028,0030) of a.dcm gives a pitch of 0 mm between its rows"},
        {"no positions", {0.5, 0.5, 0.0}, named,
         "cannot export: a.dcm and b.dcm have no Image Position (Patient) (0020,0032) to space the slices by"},
        {"one position", {0.5, 0.5, 0.0}, placed,
         "cannot export: a.dcm and b.dcm lie 0 mm apart along their normal (Image Position (Patient) (0020,0032)): "
         "no z pitch to export with"},
        {"too close", {0.5, 0.5, 1e-12}, placed,
         "cannot export: a.dcm and b.dcm lie 1e-12 mm apart along their normal (Image Position (Patient) "
         "(0020,0032)): too close for a grid of even slices"},
        // Not the z pitch's fault, and slices without names: the grid's own words.
        {"a row pitch too fine", {1.0, 1e-12, 1.0}, placed,
         "cannot export: the full-resolution grid (4e+12 3 6e+12) exceeds 2147483647 voxels on an axis"},
        {"no names", {0.5, 0.5, 0.0}, SeriesAttributes(),
         "cannot export: the voxel pitch (0.500000 0.500000 0.000000) is not positive and finite"},
    };
    for (const Case& c : cases) {
        const PlannedGrid planned = PlanExportGrid({{4, 3, 6}, c.pitches}, std::nullopt, c.attributes);
        EXPECT_EQ(planned.refusedBy, ExportRule::Source) << c.what;
        EXPECT_EQ(planned.status.message(), c.message) << c.what;
    }
}
