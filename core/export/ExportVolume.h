#pragma once

#include "export/ExportPlan.h"
#include "export/SliceSource.h"
#include "report/Progress.h"
#include "report/Status.h"
#include "volume/AxisTriple.h"
#include "volume/ClipBox.h"
#include "volume/TVolume.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How an export runs, beside what it writes: a view of its progress, a way to stop it, its
// threads and a copy of its warnings.
struct ExportRun {
    // Told on the calling thread after each output slice is written (1 .. output count z);
    // its cancel flag is read before each output slice is written and before the file is
    // finished: once set, the export stops (StatusCode::Cancelled), prints no more progress
    // and leaves no file.
    Progress progress;
    // Threads that resample the output slices; 0: as many as the machine has cores. Several
    // exports at once (a whole archive's series) each take a few.
    int32_t workers = 0;
    // When given, also receives the export's "warning: " lines, without their line ends.
    std::vector<std::string>* warnings = nullptr;
};

// What a caller of the export of chosen counts may add: the file's type, its values and
// pitches, a NRRD header, and how it runs.
struct ExportOptions : ExportRun {
    ExportFormat format = ExportFormat::Traw3D;
    ExportValues values = ExportValues::Stored;
    // The pitches (mm) to export with instead of the source's (ExportPitches).
    std::optional<AxisValues> pitches;
    // Also write path + ".nhdr" (NrrdHeader), put in place together with the file; a
    // traw3D_ss file only.
    bool nrrdHeader = false;
};

// Writes what planned says (ExportPlan), from source, which it was planned for. An existing
// file is replaced without a question, but only once the new one is complete (OutputFile): a
// failure or a cancel leaves it untouched.
//
// Console (standard error), in this order: the plan's warnings, "resolution (x y z)\n",
// "rate       (x y z)\n" and "pitch      (x y z)\n" before the file is opened, then
// "(i/N)done " after each of the N output slices, with no line end. With the plan's flip the
// file holds the output slices from the one nearest zmax down. When samples were clamped to
// the range of the file's sample type (SampleType), a last "warning: " line counts them, on a
// line of its own after the progress text; the file is as it would be without it. With the
// plan's straight grid the source is sampled onto it first (StraightenedSliceSource).
//
// Refused before the lines and before any file is touched: a plan refused (planned.status),
// files (with their headers) larger than the free space of their file system (CheckFreeSpace).
// Failures after the lines (memory, open, a source slice that cannot be had, any write, the
// close, the NRRD header) and a cancel end the export and remove the incomplete files.
// Every failure, a cancel too, is printed as one console line (on a new line after
// progress text) and returned with the same message.
//
// The output slices are resampled on run.workers threads while this thread writes them,
// a few slices ahead (SlicePipeline): on fewer where the system refuses threads, on this
// thread alone where it refuses every one. Bytes and lines are those of a single thread, and
// the console lines are printed from this thread.
Status ExportVolume(SliceSource& source, const PlannedExport& planned, const ExportRun& run = {});

// The same for a loaded volume.
Status ExportVolume(const TVolume& volume, const PlannedExport& planned, const ExportRun& run = {});

// Writes the planned.plan.volumes volumes of a run (a 4-D series) into one file, as the export
// of a plan does, with the same lines: readVolume(v, write) is called for each volume v from
// 0, in order, between the lines and the file's completion; it reads that volume (printing its
// load's lines) and calls write with its source, which writes it, or returns why it could not
// (printed unless its status says it is). Every volume must have the first's counts and pitches,
// which the plan was made for; the progress counts the output slices of every volume.
using VolumeWrite = std::function<Status(SliceSource& source)>;
Status ExportVolumes(const std::function<Status(int32_t volume, const VolumeWrite& write)>& readVolume,
                     const PlannedExport& planned, const ExportRun& run = {});

// Plans the export of the clipping box of source onto outputCounts voxels as
// PlanExportOfCounts does (path used as given: the caller has applied the extension rule;
// options.pitches in place of the source's), then writes it as the export of a plan does,
// with the same lines; a refused plan is printed as its one console line.
Status ExportVolume(SliceSource& source, const ClipBox& box, const AxisCounts& outputCounts, bool flipStackOrder,
                    const std::string& path, const ExportOptions& options = {});

// The same for a loaded volume.
Status ExportVolume(const TVolume& volume, const ClipBox& box, const AxisCounts& outputCounts, bool flipStackOrder,
                    const std::string& path, const ExportOptions& options = {});
