#include "export/ExportPlan.h"

#include "export/ExportGeometry.h"
#include "export/NiftiFileName.h"
#include "export/NrrdHeader.h"
#include "export/Traw3DFileName.h"
#include "export/Traw3DWriter.h"
#include "report/StringPrintf.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {
// The largest file size Linux can represent (2^63 - 1 bytes), as a double.
const double kLargestFileBytes = 9223372036854775807.0;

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
    return counts.x == 0 || counts.y == 0 || counts.z == 0;
}

Status CheckOutputCounts(const AxisCounts& counts)
{
    if (counts.x < 0 || counts.y < 0 || counts.z < 0)
        return Refusal("cannot export: an output count is negative");
    const double bytes = Traw3DWriter::kHeaderBytes + 2.0 * counts.x * counts.y * counts.z;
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
    if (target.nrrdHeader && nifti)
        return Refused(ExportRule::NrrdOfNifti,
                       Refusal("cannot export: a NRRD header describes a traw3D_ss file, not NIfTI"));
    if (target.nrrdHeader && HasEmptyAxis(counts))
        return Refused(ExportRule::NrrdEmptyAxis, Refusal("cannot export: a NRRD header needs a voxel on every axis"));
    if (nifti && HasEmptyAxis(counts))
        return Refused(ExportRule::NiftiEmptyAxis, Refusal("cannot export: a NIfTI file needs a voxel on every axis"));
    const Status sized = CheckOutputCounts(counts);
    if (!sized.ok())
        return Refused(ExportRule::FileSize, sized);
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
    return {};
}

// Whether a NIfTI file's scl_slope and scl_inter, floats, mean the series' rescale: a slope
// that becomes 0 (which readers take for no scaling) or either becoming infinite do not.
bool FitsNiftiScaling(const SeriesAttributes& attributes)
{
    const float slope = static_cast<float>(attributes.rescaleSlope);
    const float intercept = static_cast<float>(attributes.rescaleIntercept);
    return slope != 0.0f && std::isfinite(slope) && std::isfinite(intercept);
}

// What the NRRD header and the NIfTI file say of the export's voxels, and the warning when a
// NIfTI file cannot carry the series' rescale.
void DescribeValues(const SeriesAttributes& attributes, ExportPlan& plan)
{
    NiftiFacts& nifti = plan.nifti;
    nifti.counts = plan.counts;
    nifti.pitches = plan.pitches;
    nifti.placement = plan.placement;
    nifti.description = attributes.description;
    if (plan.values == ExportValues::Rescaled) {
        const std::string rescale = StringPrintf("Rescale Slope %g x stored + Rescale Intercept %g",
                                                 attributes.rescaleSlope, attributes.rescaleIntercept);
        plan.nrrdValues = "rescaled: " + rescale;
        nifti.description = "rescaled values; " + attributes.description;
    } else if (attributes.hasRescale && attributes.rescaleUniform && FitsNiftiScaling(attributes)) {
        nifti.slope = attributes.rescaleSlope;
        nifti.intercept = attributes.rescaleIntercept;
    } else if (attributes.hasRescale && attributes.rescaleUniform && plan.format == ExportFormat::Nifti) {
        plan.warnings.push_back(
            StringPrintf("warning: a NIfTI file's scl_slope and scl_inter cannot hold Rescale "
                         "Slope %g and Intercept %g: they are 1 and 0",
                         attributes.rescaleSlope, attributes.rescaleIntercept));
    } else if (attributes.hasRescale && plan.format == ExportFormat::Nifti) {
        plan.warnings.push_back(
            "warning: the slices' Rescale Slope and Intercept differ: the NIfTI file's scl_slope and scl_inter are 1 "
            "and 0");
    } else if (attributes.rescaleUnreadable && plan.format == ExportFormat::Nifti) {
        plan.warnings.push_back(
            "warning: the Rescale Slope or Intercept is not a finite number: the NIfTI file's scl_slope and scl_inter "
            "are 1 and 0");
    }
}
}  // namespace

PlannedGrid PlanExportGrid(const VolumeGeometry& source, const std::optional<ClipBox>& clip)
{
    PlannedGrid planned;
    ExportGrid& grid = planned.grid;
    grid.source = source;
    grid.box = clip.value_or(WholeClipBox(source.counts));
    if (source.counts.z > 0) {
        planned.status = CheckClipBox(grid.box, source.counts);
        if (!planned.status.ok()) {
            planned.refusedBy = ExportRule::ClipBox;
            return planned;
        }
    }
    planned.status = FullResolutionCounts(source, grid.box, grid.fullResolution);
    if (!planned.status.ok()) {
        planned.refusedBy = ExportRule::Source;
        return planned;
    }
    grid.sizes = ExportSliderRange(grid.fullResolution.x);
    return planned;
}

PlannedExport PlanExport(const ExportGrid& grid, const SeriesAttributes& attributes, const ExportChoices& choices)
{
    const int32_t size = choices.size.value_or(grid.sizes.maximum);
    if (size < grid.sizes.minimum || size > grid.sizes.maximum)
        return Refused(ExportRule::Size, Refusal(StringPrintf("cannot export: an output count x of %d lies outside "
                                                               "%d:%d",
                                                               size, grid.sizes.minimum, grid.sizes.maximum)));
    ExportTarget target;
    target.format = choices.format.value_or(IsNiftiPath(choices.out) ? ExportFormat::Nifti : ExportFormat::Traw3D);
    target.path =
        target.format == ExportFormat::Nifti ? WithNiftiExtension(choices.out) : WithTraw3DExtension(choices.out);
    target.nrrdHeader = choices.nrrdHeader;
    target.values = choices.values;
    return PlanExportOfCounts(grid.source, attributes, grid.box, OutputCountsAt(grid.fullResolution, size),
                              choices.flip, target);
}

PlannedExport PlanExportOfCounts(const VolumeGeometry& source, const SeriesAttributes& attributes,
                                 const ClipBox& box, const AxisCounts& counts, bool flip, const ExportTarget& target)
{
    const Status exportable = CheckExportable(source, box);
    if (!exportable.ok())
        return Refused(ExportRule::Source, exportable);
    PlannedExport planned = CheckTarget(attributes, counts, target);
    if (!planned.status.ok())
        return planned;
    ExportPlan& plan = planned.plan;
    plan.box = box;
    plan.counts = counts;
    plan.rates = SamplingRates(box, counts);
    plan.pitches = OutputPitches(source.pitches, plan.rates);
    plan.flip = flip;
    plan.format = target.format;
    plan.values = target.values;
    plan.rescaleSlope = attributes.hasRescale ? attributes.rescaleSlope : 1.0;
    plan.rescaleIntercept = attributes.hasRescale ? attributes.rescaleIntercept : 0.0;
    plan.path = target.path;
    plan.nrrdHeader = target.nrrdHeader;
    plan.files.push_back(target.path);
    if (target.nrrdHeader)
        plan.files.push_back(target.path + ".nhdr");
    plan.placement = PlaceExport(attributes, source.pitches, box, counts, plan.rates, flip);
    const SlicePlacement& first = attributes.first;
    if (!plan.placement && (plan.format == ExportFormat::Nifti || plan.nrrdHeader) && first.hasPosition &&
        (first.hasOrientation || first.orientationUnreadable))
        plan.warnings.push_back(
            "warning: the Image Orientation (Patient) of the first slice places no voxel: the "
            "export says nothing of where they lie");
    DescribeValues(attributes, plan);
    return planned;
}
