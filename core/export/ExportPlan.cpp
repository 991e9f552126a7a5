/*
 * Turns a source, a clipping box and the user's choices into a complete export plan, or into the
 * first rule that refuses them. PlanExportGrid runs first, and its grid supplies the box, pitches
 * and size range that PlanExport works from. PlanExport settles format, grid kind, counts and
 * path, then calls PlanExportOfCounts, which applies the remaining refusals and fills the plan.
 * What concerns a straight grid, several volumes or diffusion tables is added to that plan
 * afterwards. A caller must test the status before it uses a plan.
 */
#include "export/ExportPlan.h"

#include "export/ExportGeometry.h"
#include "export/NiftiFileName.h"
#include "export/NrrdHeader.h"
#include "export/PitchProblem.h"
#include "export/PitchProblem.h"
#include "export/Traw3DFileName.h"
#include "export/Traw3DWriter.h"
#include "report/StringPrintf.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {
// The largest file size Linux can represent (2^63 - 1 bytes), as a double.
const double kLargestFileBytes = 9223372036854775807.0;

// The plan inside stays default-constructed, so a refusal never carries a half-filled one.
PlannedExport Refused(ExportRule rule, const Status& status)
{
    PlannedExport refused;
    refused.status = status;
    refused.refusedBy = rule;
    return refused;
}

Status Refusal(const std::string& message)
{
    return Status::Failure(StatusCode::Refused, message);
}

bool HasEmptyAxis(const AxisCounts& counts)
{
    // Tests for exactly 0; a negative count passes here and is caught by CheckOutputCounts.
    return counts.x == 0 || counts.y == 0 || counts.z == 0;
}

// Int16 in a traw3D_ss file; in a NIfTI file the source's own type, or floats of rescaled values.
SampleType SamplesOf(const SeriesAttributes& attributes, const ExportTarget& target)
{
    // The chosen values play no part for traw3D_ss: its samples are Int16 even when rescaled
    // values are asked for.
    if (target.format != ExportFormat::Nifti)
        return SampleType::Int16;
    return target.values == ExportValues::Rescaled ? SampleType::Float32 : SourceSampleType(attributes);
}

Status CheckOutputCounts(const AxisCounts& counts, SampleType samples)
{
    // Signs are tested before the product, because two negative counts multiply to a positive
    // size: -2 x -2 x 10 would pass as 40 voxels.
    if (counts.x < 0 || counts.y < 0 || counts.z < 0)
        return Refusal("cannot export: an output count is negative");
    // The cast comes first so that the whole product is taken in double. 2000 x 2000 x 2000 voxels
    // are 8e9, which would overflow a 32-bit int.
    const double bytes = Traw3DWriter::kHeaderBytes +
                         static_cast<double>(SampleBytes(samples)) * counts.x * counts.y * counts.z;
    // 2^63 - 1 has no exact double and rounds up to 2^63, so >= is needed to refuse a size of
    // exactly 2^63.
    if (bytes >= kLargestFileBytes) {
        char text[160];
        std::snprintf(text, sizeof text, "cannot export: %.12g bytes exceed the largest possible file", bytes);
        return Refusal(text);
    }
    return Status::Ok();
}

// The rules of the file's type and values, in the order they are told.
PlannedExport CheckTarget(const SeriesAttributes& attributes, const AxisCounts& counts, const ExportTarget& target)
{
    const bool nifti = target.format == ExportFormat::Nifti;
    // Comes before the empty-axis tests, so a NIfTI target with a NRRD header is told of the
    // conflict whatever its counts are.
    if (target.nrrdHeader && nifti)
        return Refused(ExportRule::NrrdOfNifti,
                       Refusal("cannot export: a NRRD header describes a traw3D_ss file, not NIfTI"));
    // Without a NRRD header, a traw3D_ss file may have an empty axis; it passes both this test and
    // the next.
    if (target.nrrdHeader && HasEmptyAxis(counts))
        return Refused(ExportRule::NrrdEmptyAxis, Refusal("cannot export: a NRRD header needs a voxel on every axis"));
    if (nifti && HasEmptyAxis(counts))
        return Refused(ExportRule::NiftiEmptyAxis, Refusal("cannot export: a NIfTI file needs a voxel on every axis"));
    const Status sized = CheckOutputCounts(counts, SamplesOf(attributes, target));
    if (!sized.ok())
        return Refused(ExportRule::FileSize, sized);
    // Both rescale refusals concern rescaled values only. Stored values are exported regardless,
    // and DescribeValues adds a warning for a NIfTI file.
    if (target.values == ExportValues::Rescaled && !attributes.rescaleUniform)
        return Refused(ExportRule::RescaledValues,
                       Refusal("cannot export rescaled values: the slices' Rescale Slope and Intercept differ"));
    if (target.values == ExportValues::Rescaled && attributes.rescaleUnreadable)
        return Refused(ExportRule::RescaledValues,
                       Refusal("cannot export rescaled values: the Rescale Slope or Intercept is not a finite number"));
    if (target.nrrdHeader) {
        const Status named = CheckNrrdDataFileName(target.path);
        if (!named.ok())
            return Refused(ExportRule::NrrdName, named);
    }
    if (nifti && (counts.x > kNiftiMaxCount || counts.y > kNiftiMaxCount || counts.z > kNiftiMaxCount))
        return Refused(ExportRule::NiftiAxis,
                       Refusal(StringPrintf("cannot export: a NIfTI-1 file holds at most %d voxels on an axis, not "
                                            "%d %d %d",
                                            kNiftiMaxCount, counts.x, counts.y, counts.z)));
    // The caller takes this default result as success and fills its empty plan in place.
    return {};
}

// Whether a NIfTI file's scl_slope and scl_inter, floats, mean the series' rescale: a slope
// that becomes 0 (which readers take for no scaling) or either becoming infinite do not.
bool FitsNiftiScaling(const SeriesAttributes& attributes)
{
    // The test is made on the narrowed floats, since those are what the header holds: a slope of
    // 1e-50 is a valid double but becomes 0 as a float.
    const float slope = static_cast<float>(attributes.rescaleSlope);
    const float intercept = static_cast<float>(attributes.rescaleIntercept);
    return slope != 0.0f && std::isfinite(slope) && std::isfinite(intercept);
}

// What the NRRD header and the NIfTI file say of the export's voxels, and the warning when a
// NIfTI file cannot carry the series' rescale.
void DescribeValues(const SeriesAttributes& attributes, ExportPlan& plan)
{
    NiftiFacts& nifti = plan.nifti;
    nifti.samples = plan.samples;
    nifti.counts = plan.counts;
    nifti.pitches = plan.pitches;
    nifti.placement = plan.placement;
    nifti.description = attributes.description;
    // The branches are tried in order and at most one applies. Rescaled values leave slope and
    // intercept untouched, because the samples already include them and a reader would otherwise
    // apply them twice.
    if (plan.values == ExportValues::Rescaled) {
        const std::string rescale = StringPrintf("Rescale Slope %g x stored + Rescale Intercept %g",
                                                 attributes.rescaleSlope, attributes.rescaleIntercept);
        plan.nrrdValues = "rescaled: " + rescale;
        nifti.description = "rescaled values; " + attributes.description;
    } else if (attributes.hasRescale && attributes.rescaleUniform && FitsNiftiScaling(attributes)) {
        nifti.slope = attributes.rescaleSlope;
        nifti.intercept = attributes.rescaleIntercept;
    } else if (attributes.hasRescale && attributes.rescaleUniform && plan.format == ExportFormat::Nifti) {
        // Reached when the slices agree on their rescale but FitsNiftiScaling turned it down.
        plan.warnings.push_back(
            StringPrintf("warning: a NIfTI file's scl_slope and scl_inter cannot hold Rescale "
                         "Slope %g and Intercept %g: they are 1 and 0",
                         attributes.rescaleSlope, attributes.rescaleIntercept));
    } else if (attributes.hasRescale && plan.format == ExportFormat::Nifti) {
        plan.warnings.push_back(
            "warning: the slices' Rescale Slope and Intercept differ: the NIfTI file's scl_slope and scl_inter are 1 "
            "and 0");
    } else if (attributes.rescaleUnreadable && plan.format == ExportFormat::Nifti) {
        // Reached only when hasRescale is false, since the branches above take every NIfTI case
        // where it is true.
        plan.warnings.push_back(
            "warning: the Rescale Slope or Intercept is not a finite number: the NIfTI file's scl_slope and scl_inter "
            "are 1 and 0");
    }
}
}  // namespace

PlannedGrid PlanExportGrid(const VolumeGeometry& source, const std::optional<ClipBox>& clip,
                           const SeriesAttributes& attributes)
{
    PlannedGrid planned;
    ExportGrid& grid = planned.grid;
    grid.source = source;
    grid.box = clip.value_or(WholeClipBox(source.counts));
    // With no slices there is nothing to check a box against, so this block is skipped and
    // FullResolutionCounts makes the refusal, under Source and not ClipBox.
    if (source.counts.z > 0) {
        planned.status = CheckClipBox(grid.box, source.counts);
        if (!planned.status.ok()) {
            planned.refusedBy = ExportRule::ClipBox;
            return planned;
        }
        PlannedStraightGrid straight = PlanStraightGrid(source, attributes, grid.box);
        if (!straight.status.ok()) {
            planned.status = straight.status;
            planned.refusedBy = ExportRule::Source;
            return planned;
        }
        grid.straight = std::move(straight.grid);
        // From here on the straight grid stands in for the source, so the full-resolution counts
        // and the size range are computed from its geometry and box.
        if (grid.straight) {
            grid.source = grid.straight->geometry;
            grid.box = grid.straight->box;
        }
    }
    planned.status = FullResolutionCounts(grid.source, grid.box, grid.fullResolution);
    if (!planned.status.ok()) {
        planned.refusedBy = ExportRule::Source;
        // The files and the attribute a pitch came from, where a pitch is at fault.
        const AxisValues& pitches = grid.source.pitches;
        // SmallestPitch returns one of its arguments unchanged, so exact comparison works here. It
        // also holds on a tie: pitches of 0.5, 0.5 and 0.5 give true.
        const bool zFinest = SmallestPitch(pitches.x, pitches.y, pitches.z) == pitches.z;
        // A straight grid's pitches are not the ones passed in, and an empty volume is not a pitch
        // problem, so neither is traced to an attribute.
        const std::optional<std::string> named =
            grid.straight || source.counts.z == 0 ? std::nullopt : NamedPitchProblem(pitches, attributes, zFinest);
        if (named)
            planned.status = Refusal(*named);
        return planned;
    }
    // A full-resolution x of 512 gives the range 102 to 512.
    grid.sizes = ExportSliderRange(grid.fullResolution.x);
    return planned;
}

PlannedExport PlanExport(const ExportGrid& grid, const SeriesAttributes& attributes, const ExportChoices& choices)
{
    ExportTarget target;
    target.format = choices.format.value_or(IsNiftiPath(choices.out) ? ExportFormat::Nifti : ExportFormat::Traw3D);
    // The condition is (size given or traw3D_ss). It tests that a size is present, not its value,
    // so a size of 0 still selects Cubic and is then judged by the range test below.
    target.grid = choices.grid.value_or(choices.size || target.format == ExportFormat::Traw3D ? ExportGridKind::Cubic
                                                                                              : ExportGridKind::Source);
    // Happens only when the source grid was asked for by name, since a given size otherwise
    // selects Cubic.
    if (target.grid == ExportGridKind::Source && choices.size)
        return Refused(ExportRule::SourceGridSize,
                       Refusal("cannot export: an output size resamples onto cubic voxels; the source grid keeps the "
                               "series' own"));
    const int32_t size = choices.size.value_or(grid.sizes.maximum);
    // With a range of 102:512, a size of 100 is refused and 102 is accepted. The source grid skips
    // the test because its counts don't come from size.
    if (target.grid == ExportGridKind::Cubic && (size < grid.sizes.minimum || size > grid.sizes.maximum))
        return Refused(ExportRule::Size, Refusal(StringPrintf("cannot export: an output count x of %d lies outside "
                                                               "%d:%d",
                                                               size, grid.sizes.minimum, grid.sizes.maximum)));
    target.path =
        target.format == ExportFormat::Nifti ? WithNiftiExtension(choices.out) : WithTraw3DExtension(choices.out);
    target.nrrdHeader = choices.nrrdHeader;
    target.values = choices.values;
    target.gzipLevel = choices.gzipLevel;
    // For full-resolution counts of 512, 512 and 300, a size of 256 gives 256, 256 and 150.
    const AxisCounts counts = target.grid == ExportGridKind::Source ? ClipExtents(grid.box)
                                                                    : OutputCountsAt(grid.fullResolution, size);
    // The straight grid's own attributes go with its geometry and box; the original ones would
    // place its voxels by the wrong slices.
    PlannedExport planned = PlanExportOfCounts(grid.source, grid.straight ? grid.straight->attributes : attributes,
                                               grid.box, counts, choices.flip, target);
    // Inserted at the front because PlanExportOfCounts may already have added warnings, and this
    // one is told first.
    if (planned.status.ok() && grid.straight) {
        planned.plan.straight = grid.straight;
        planned.plan.warnings.insert(planned.plan.warnings.begin(), grid.straight->warning);
    }
    // A refusal here replaces the plan already made. The volume count goes both to the plan and to
    // the NIfTI facts, which must agree.
    if (planned.status.ok() && choices.volumes > 1) {
        if (target.format != ExportFormat::Nifti)
            return Refused(ExportRule::OneVolume,
                           Refusal(StringPrintf("cannot export: a traw3D_ss file holds one volume, not %d",
                                                choices.volumes)));
        planned.plan.volumes = choices.volumes;
        planned.plan.nifti.volumes = choices.volumes;
        planned.plan.nifti.volumeSeconds = choices.volumeSeconds;
    }
    ExportPlan& plan = planned.plan;
    // The tables need the file's voxel axes in the patient: a placement.
    if (planned.status.ok() && target.format == ExportFormat::Nifti && !choices.gradients.empty()) {
        // The two table files are listed after the image, and only when the tables are made, so
        // files and diffusion stay in step.
        if (plan.placement) {
            plan.diffusion = FslDiffusionTables(choices.gradients, *plan.placement);
            plan.files.push_back(BesideNifti(plan.path, ".bval"));
            plan.files.push_back(BesideNifti(plan.path, ".bvec"));
        } else {
            plan.warnings.push_back("warning: the series has no orientation or position: no .bval and .bvec files");
        }
    }
    return planned;
}

PlannedExport PlanExportOfCounts(const VolumeGeometry& source, const SeriesAttributes& attributes,
                                 const ClipBox& box, const AxisCounts& counts, bool flip, const ExportTarget& target)
{
    // Checked first because the rates and pitches below are computed from this box and these
    // pitches without further tests.
    const Status exportable = CheckExportable(source, box);
    if (!exportable.ok())
        return Refused(ExportRule::Source, exportable);
    PlannedExport planned = CheckTarget(attributes, counts, target);
    if (!planned.status.ok())
        return planned;
    ExportPlan& plan = planned.plan;
    plan.box = box;
    plan.counts = counts;
    // An extent of 300 onto 150 voxels gives a rate of 2, and a source pitch of 0.5 mm then
    // becomes 1 mm.
    plan.rates = SamplingRates(box, counts);
    plan.pitches = OutputPitches(source.pitches, plan.rates);
    plan.flip = flip;
    plan.grid = target.grid;
    plan.format = target.format;
    plan.values = target.values;
    plan.samples = SamplesOf(attributes, target);
    plan.rescaleSlope = attributes.hasRescale ? attributes.rescaleSlope : 1.0;
    plan.rescaleIntercept = attributes.hasRescale ? attributes.rescaleIntercept : 0.0;
    plan.path = target.path;
    plan.gzipLevel = target.gzipLevel;
    plan.nrrdHeader = target.nrrdHeader;
    plan.files.push_back(target.path);
    if (target.nrrdHeader)
        plan.files.push_back(target.path + ".nhdr");
    // Takes the source's pitches, not plan.pitches: PlaceExport multiplies by the rates itself,
    // and output pitches would count them twice.
    plan.placement = PlaceExport(attributes, source.pitches, box, counts, plan.rates, flip);
    const SlicePlacement& first = attributes.first;
    // Warns only when the first slice has a position and some orientation that could not be used.
    // A series that simply lacks them gets no warning here.
    if (!plan.placement && (plan.format == ExportFormat::Nifti || plan.nrrdHeader) && first.hasPosition &&
        (first.hasOrientation || first.orientationUnreadable))
        plan.warnings.push_back(
            "warning: the Image Orientation (Patient) of the first slice places no voxel: the "
            "export says nothing of where they lie");
    // Must follow the assignments above, because it copies samples, counts, pitches and placement
    // from the plan into the NIfTI facts.
    DescribeValues(attributes, plan);
    return planned;
}
