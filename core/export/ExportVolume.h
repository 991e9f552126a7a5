#pragma once

#include "export/SliceSource.h"
#include "report/Progress.h"
#include "report/Status.h"
#include "volume/AxisTriple.h"
#include "volume/ClipBox.h"
#include "volume/TVolume.h"

#include <cstdint>
#include <string>

// What a caller may add to an export: a NRRD header, a view of its progress and a way to
// stop it.
struct ExportOptions {
    // Also write path + ".nhdr" (NrrdHeader), put in place together with the file. Every
    // output count must then be at least 1.
    bool nrrdHeader = false;
    // Told on the calling thread after each output slice is written (1 .. output count z);
    // its cancel flag is read before each output slice is written and before the file is
    // finished: once set, the export stops (StatusCode::Cancelled), prints no more progress
    // and leaves no file.
    Progress progress;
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
//
// Refused before the three lines and before any file is touched: no volume, a pitch that
// is not positive and finite, a box outside the axes or reversed, a negative count, a file
// beyond the largest file size, a NRRD header that cannot name the file (a line break in its
// name), a file (with its header) larger than the free space of its file system
// (CheckFreeSpace). Failures after the lines (memory, open, a source slice that cannot
// be had, any write, the close, the NRRD header) and a cancel end the export and remove the incomplete files.
// Every failure, a cancel too, is printed as one console line (on a new line after
// progress text) and returned with the same message.
//
// The output slices are resampled on as many threads as the machine has cores while this
// thread writes them, a few slices ahead (SlicePipeline): on fewer where the system refuses
// threads, on this thread alone where it refuses every one. Bytes and lines are those of a
// single thread, and the console lines are printed from this thread.
Status ExportVolume(SliceSource& source, const ClipBox& box, const AxisCounts& outputCounts, bool flipStackOrder,
                    const std::string& path, const ExportOptions& options = {});

// The same for a loaded volume.
Status ExportVolume(const TVolume& volume, const ClipBox& box, const AxisCounts& outputCounts, bool flipStackOrder,
                    const std::string& path, const ExportOptions& options = {});
