#pragma once

#include "export/AxisTriple.h"
#include "volume/ClipBox.h"
#include "report/Progress.h"
#include "report/Status.h"
#include "volume/TVolume.h"

#include <string>

// Writes the clipping box of volume, resampled onto outputCounts voxels, as the traw3D_ss
// file at path (used as given: the caller has applied the extension rule). An existing file
// is replaced without a question.
//
// Console (standard error), in this order: "resolution (x y z)\n", "rate       (x y z)\n"
// and "pitch      (x y z)\n" before the file is opened, then "(i/N)done " after each of
// the N output slices, with no line end. Rates are extent / output count (a count of 0
// gives inf and a header-only file); output pitches are rate * the volume's pitch.
// With flipStackOrder the file holds the output slices from the one nearest zmax down.
//
// Refused before the three lines and before any file is touched: no volume, a pitch that
// is not positive and finite, a box outside the axes or reversed, a negative count, a file
// beyond the largest file size. Failures after the lines (memory, open, any write, the
// close) end the export and remove an incomplete file. Every failure is printed as one
// console line (on a new line after progress text) and returned with the same message.
//
// progress hears of each output slice written (done 1 .. N, total N); its cancel flag is read
// before each output slice: once set, the export stops, removes the incomplete file and
// ends with StatusCode::Cancelled, printed as the line "export cancelled".
Status ExportVolume(const TVolume& volume, const ClipBox& box, const AxisCounts& outputCounts, bool flipStackOrder,
                    const std::string& path, const Progress& progress = {});
