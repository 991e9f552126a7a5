#pragma once

#include "export/SliceSource.h"
#include "report/Progress.h"
#include "report/Status.h"
#include "volume/AxisTriple.h"
#include "volume/ClipBox.h"
#include "volume/TVolume.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// What a caller may add to an export: the file's type, its values and pitches, a NRRD header,
// a view of its progress and a way to stop it.
struct ExportOptions {
    ExportFormat format = ExportFormat::Traw3D;
    ExportValues values = ExportValues::Stored;
    // The pitches (mm) to export with instead of the source's (ExportPitches).
    std::optional<AxisValues> pitches;
    // Also write path + ".nhdr" (NrrdHeader), put in place together with the file; a
    // traw3D_ss file only. Every output count must then be at least 1.
    bool nrrdHeader = false;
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

// Writes the clipping box of a volume, resampled onto outputCounts voxels, as the traw3D_ss
// file at path (used as given: the caller has applied the extension rule). An existing file
// is replaced without a question, but only once the new one is complete (OutputFile): a
// failure or a cancel leaves it untouched.
//
// Console (standard error), in this order: "resolution (x y z)\n", "rate       (x y z)\n"
// and "pitch      (x y z)\n" before the file is opened, then "(i/N)done " after each of
// the N output slices, with no line end. Rates are extent / output count (a count of 0
// gives inf and a header-only file); output pitches are rate * the volume's pitch.
// With flipStackOrder the file holds the output slices from the one nearest zmax down.
// Where the source's attributes place its voxels (ExportPlacement), the NRRD header and the
// NIfTI file say where the output voxels lie. A NIfTI file of stored values carries the
// series' Rescale Slope and Intercept as scl_slope and scl_inter when every slice has the same
// (else 1 and 0, after a "warning: " line before the three lines); of rescaled values 1 and 0,
// and its description, like the NRRD header, says that the values are rescaled.
// When samples were clamped to the 16-bit range, a last "warning: " line counts them, on a
// line of its own after the progress text; the file is as it would be without it.
//
// Refused before the three lines and before any file is touched: no volume, a pitch that
// is not positive and finite, a box outside the axes or reversed, a negative count, a file
// beyond the largest file size, a NRRD header that cannot name the file (a line break in its
// name) or that would describe a NIfTI file, a NIfTI file with an empty axis or more than
// kNiftiMaxCount voxels on one, rescaled values
// of a series whose slices have different Rescale Slopes or Intercepts, a file (with its
// header) larger than the free space of its file system (CheckFreeSpace). Failures after the lines (memory, open, a source slice that cannot
// be had, any write, the close, the NRRD header) and a cancel end the export and remove the incomplete files.
// Every failure, a cancel too, is printed as one console line (on a new line after
// progress text) and returned with the same message.
//
// The output slices are resampled on options.workers threads while this thread writes them,
// a few slices ahead (SlicePipeline): on fewer where the system refuses threads, on this
// thread alone where it refuses every one. Bytes and lines are those of a single thread, and
// the console lines are printed from this thread.
Status ExportVolume(SliceSource& source, const ClipBox& box, const AxisCounts& outputCounts, bool flipStackOrder,
                    const std::string& path, const ExportOptions& options = {});

// The same for a loaded volume.
Status ExportVolume(const TVolume& volume, const ClipBox& box, const AxisCounts& outputCounts, bool flipStackOrder,
                    const std::string& path, const ExportOptions& options = {});
