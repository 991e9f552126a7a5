#pragma once

#include "export/ExportDataSize.h"
#include "export/DiffusionTables.h"
#include "export/ExportPlacement.h"
#include "export/NiftiHeader.h"
#include "export/SampleType.h"
#include "export/StraightGrid.h"
#include "output/GzipStream.h"
#include "report/Status.h"
#include "volume/AxisTriple.h"
#include "volume/ClipBox.h"
#include "volume/SeriesAttributes.h"
#include "volume/VolumeGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The export plan: everything an export writes, decided before any file is touched, as pure
// arithmetic over the source's geometry and attributes and the user's choices. Every face
// (the window's export button, quarnel-cli convert and convert-all) asks for the plan and
// hands it to ExportVolume; no face repeats a rule of it. Nothing here prints or reads a file.
//
// Planning comes in two steps because the window asks in between: the grid (the clipping box
// and its full-resolution counts, which the export size dialog offers), then the file (size,
// slice order, type, name, values).

// The type of an export's file.
enum class ExportFormat {
    Traw3D,  // a traw3D_ss file (Traw3DWriter)
    Nifti    // a single-file NIfTI-1, gzip-compressed when the path ends in ".gz" (NiftiWriter)
};

// What an export's samples are.
enum class ExportValues {
    Stored,   // the volume's values, the files' stored ones
    Rescaled  // Rescale Slope x stored + Rescale Intercept (RescaledSliceSource)
};

// Where an export's voxels lie.
enum class ExportGridKind {
    Source,  // the series' own voxels inside the clipping box, each sample as stored (rate 1)
    Cubic    // resampled onto cubic voxels of the smallest pitch, or of the size chosen
};

// The rule that refused a plan, so that each face can say it in its own words (the CLI names
// its options, the window shows the message).
enum class ExportRule {
    None,
    ClipBox,         // a box bound outside its axis, or a minimum above its maximum
    Source,          // no volume, a pitch that is not positive and finite, a grid beyond 2^31 - 1
    Size,            // an output count x outside the export size dialog's range
    NrrdOfNifti,     // a NRRD header asked of a NIfTI file
    NrrdEmptyAxis,   // a NRRD header of an output count 0
    NiftiEmptyAxis,  // a NIfTI file of an output count 0
    FileSize,        // a negative output count, a file beyond the largest file size
    RescaledValues,  // rescaled values of slices whose Rescale Slope or Intercept differ
    NrrdName,        // a NRRD header of a file whose name holds a line break
    NiftiAxis,       // a NIfTI axis of more than kNiftiMaxCount voxels
    SourceGridSize,  // an output size asked of the source grid, which keeps the series' counts
    OneVolume        // several volumes asked of a file that holds one (traw3D_ss)
};

// The grid of an export: the source's counts with the pitches the export takes (mm), the
// clipping box, its full-resolution counts (FullResolutionCounts) and the output counts x the
// export size dialog offers (ExportSliderRange). When the box's slices are uneven or tilted
// (PlanStraightGrid), source and box are the straight grid's, which the export samples first.
struct ExportGrid {
    VolumeGeometry source;
    ClipBox box;
    AxisCounts fullResolution;
    SliderRange sizes;
    std::optional<StraightGrid> straight;
};

// A planned grid, or the rule that refused it (ClipBox or Source) with the core's message.
struct PlannedGrid {
    Status status;
    ExportRule refusedBy = ExportRule::None;
    ExportGrid grid;  // whole when status is ok
};

// The grid of the clipping box clip (absent: the whole volume) of a source of source.counts
// voxels at source.pitches, whose slices lie where attributes.placements put them (none: as the
// pitches say). With a volume, the box is checked first (ClipBox: CheckClipBox's message); then
// the straight grid of its slices, when they need one (PlanStraightGrid's refusal: Source);
// then FullResolutionCounts' refusals (Source), said by the attribute and the files a pitch
// came from where it is at fault (NamedPitchProblem).
PlannedGrid PlanExportGrid(const VolumeGeometry& source, const std::optional<ClipBox>& clip,
                           const SeriesAttributes& attributes = SeriesAttributes());

// What the user chose of the file, beyond the grid.
struct ExportChoices {
    std::optional<int32_t> size;  // the output count x; absent: the full-resolution count x
    bool flip = false;            // output slice k is the box's slice nz - 1 - k
    std::string out;              // the file as the user named it, before the extension rule
    // Absent: NIfTI when out ends in ".nii" or ".nii.gz" (IsNiftiPath), else traw3D_ss.
    std::optional<ExportFormat> format;
    bool nrrdHeader = false;  // also out + ".nhdr", a detached NRRD header; traw3D_ss only
    ExportValues values = ExportValues::Stored;
    // Absent: Cubic when a size is given, else Source for a NIfTI file and Cubic for traw3D_ss.
    std::optional<ExportGridKind> grid;
    // A run of volumes (a 4-D series) written into one NIfTI file, each of the plan's counts,
    // volumeSeconds apart (the repetition time; 0 when not known).
    int32_t volumes = 1;
    double volumeSeconds = 0.0;
    // The volumes' diffusion weighting (one per volume), for FSL's .bval and .bvec beside a
    // NIfTI file; empty for a series without.
    std::vector<DiffusionGradient> gradients;
    int gzipLevel = kGzipLevelDefault;  // a ".nii.gz" file's (GzipStream)
};

// What an export writes, whole: nothing in it is left for the writer to decide.
struct ExportPlan {
    ClipBox box;
    AxisCounts counts;    // output voxels, of each volume
    int32_t volumes = 1;  // in the file, one after another (a 4-D NIfTI file)
    AxisValues rates;     // source voxels per output voxel (SamplingRates)
    AxisValues pitches;   // output pitches, mm (OutputPitches)
    bool flip = false;
    ExportGridKind grid = ExportGridKind::Cubic;
    ExportFormat format = ExportFormat::Traw3D;
    ExportValues values = ExportValues::Stored;
    // The file's samples: Int16 in a traw3D_ss file; in a NIfTI file the source's own type
    // (SourceSampleType), Float32 for rescaled values.
    SampleType samples = SampleType::Int16;
    // What rescaled values are made of: the series' Rescale Slope and Intercept, 1 and 0 without.
    double rescaleSlope = 1.0;
    double rescaleIntercept = 0.0;
    std::string path;  // the file, its extension rule applied
    int gzipLevel = kGzipLevelDefault;  // a ".nii.gz" file's compression (GzipStream)
    bool nrrdHeader = false;
    // Every file it puts in place, in that order: path, then path + ".nhdr" with a NRRD header.
    std::vector<std::string> files;
    std::optional<ExportPlacement> placement;  // where the output voxels lie (PlaceExport)
    // The straight grid the source is sampled onto first, box and placement being its own.
    std::optional<StraightGrid> straight;
    std::string nrrdValues;  // the NRRD header's values line; empty for stored values
    NiftiFacts nifti;        // what a NIfTI file's header says
    // FSL's tables of a diffusion series, written beside a NIfTI file (files names them).
    std::optional<DiffusionTables> diffusion;
    // "warning: " lines, without their line ends, told before the export's first line.
    std::vector<std::string> warnings;
};

// A plan, or the rule that refused it with the core's message (a "cannot export" line).
struct PlannedExport {
    Status status;
    ExportRule refusedBy = ExportRule::None;
    ExportPlan plan;  // whole when status is ok
};

// The plan of a grid and the user's choices for a series of attributes. On the source grid the
// output counts are the box's, and a size is refused (SourceGridSize); on the cubic grid the
// size must lie in grid.sizes (Size), and output counts follow from it as the export size
// dialog derives them (OutputCountsAt). A straight grid's plan is placed by its attributes and
// warns of it first. The file is named by the extension rule of its type (WithNiftiExtension,
// WithTraw3DExtension). Then PlanExportOfCounts' rules.
PlannedExport PlanExport(const ExportGrid& grid, const SeriesAttributes& attributes, const ExportChoices& choices);

// What an export of chosen output counts writes: path as given (no extension rule).
struct ExportTarget {
    std::string path;
    ExportFormat format = ExportFormat::Traw3D;
    bool nrrdHeader = false;
    ExportValues values = ExportValues::Stored;
    ExportGridKind grid = ExportGridKind::Cubic;  // what the counts were chosen as
    int gzipLevel = kGzipLevelDefault;
};

// The plan of box of a source of source.counts voxels at source.pitches (the pitches the
// export takes), onto counts output voxels. Refused, in this order: CheckExportable (Source);
// a NRRD header of a NIfTI file, or of an output count 0; a NIfTI file of an output count 0; a
// negative count or a file beyond 2^63 - 1 bytes (FileSize); rescaled values of slices that
// differ in their rescale; a NRRD header of a name with a line break; a NIfTI axis beyond 16
// bits. Rates are extent / output count (a count of 0 gives inf, and a header-only file).
// A NIfTI file of stored values carries the series' Rescale Slope and Intercept when every
// slice has the same (else 1 and 0, and a warning says so); of rescaled values 1 and 0, and
// its description, like the NRRD header's values line, says that the values are rescaled.
PlannedExport PlanExportOfCounts(const VolumeGeometry& source, const SeriesAttributes& attributes,
                                 const ClipBox& box, const AxisCounts& counts, bool flip, const ExportTarget& target);
