#pragma once

#include "loading/SliceOrder.h"
#include "report/Progress.h"
#include "report/Status.h"
#include "volume/TVolume.h"

#include <cstdint>
#include <string>
#include <vector>

// How a load orders and reads its slices.
struct LoadOptions {
    SliceOrder order = SliceOrder::Automatic;
    int32_t workers = 0;  // threads reading files; 0: as many as the machine has cores
};

// Replaces the volume with the ".dcm"/".DCM" files of folder (ListSliceFiles), one slice
// per file, and prints its progress on standard error. The previous slices are freed first,
// so a load that does not complete leaves the volume empty.
//
// The slices come in sorted name order, or in the order options.order gives (OrderSlices);
// the first file of that order gives the geometry (width, height, pitchX, pitchY), the first
// two the z pitch. What OrderSlices warns of is printed before the load's first line, one
// "warning: " line each, and also handed to warnings (without the line ends) for a host to
// show; a refused series is never reordered and warns of nothing.
//
// Every file's header is read first: no slice memory is taken before every file's size is
// known to match the first's and the first file's pixel data is known to hold its size. Then
// the files are read on options.workers threads, each into its own slice, while this thread
// prints their console text (the reader's and DCMTK's) in file order, exactly as reading them
// one after the other prints it.
//
// Ends with:
// - Ok: depth >= 2, every slice filled, value range computed and printed. A slice whose file
//   could not be read holds zeros; when there is one, a last line "warning: <n> of <count>
//   slices could not be read and hold zeros" follows the value range (also in warnings);
// - NoInput: fewer than two slice files ("no file exist" printed); no other field changes;
// - OutOfMemory: the table or a slice could not be had (the line saying which is printed
//   and is the message); width, height, pitchX and pitchY already hold the first file's;
// - Refused: a file of another size than the first, or with several frames (the first in name
//   order decides, whatever the order of the slices would have been). The lines of the
//   files before it and its own opening text are printed, no slice memory is taken; the
//   message ("Format Error, one or some dicom file(s) have a different resolution") is the
//   host's to tell.
// - Unreadable: the series has no pixels to load, and the volume stays empty. Its files
//   declare none (the first is not DICOM, empty, or has no Rows or Columns), or the first
//   file's pixel data cannot hold the size it declares (too short, or a compressed frame of
//   another size): both found before any slice memory is taken, after the "resolution" line.
//   Or no slice could be read at all: found after the load's lines. The message says which
//   and why; it is the host's to tell.
// - Cancelled: progress.cancel was set; checked before each file is read.
// progress hears of every file read (done, count), on the calling thread.
Status LoadSeries(TVolume& volume, const std::string& folder, const Progress& progress = {});
Status LoadSeries(TVolume& volume, const std::string& folder, const LoadOptions& options,
                  const Progress& progress = {}, std::vector<std::string>* warnings = nullptr);
