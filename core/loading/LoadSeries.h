#pragma once

#include "report/Progress.h"
#include "report/Status.h"
#include "volume/TVolume.h"

#include <string>

// Replaces the volume with the ".dcm"/".DCM" files of folder (ListSliceFiles), one slice
// per file in sorted name order, and prints its progress on standard error. The previous
// slices are freed first, so a load that does not complete leaves the volume empty.
//
// Ends with:
// - Ok: depth >= 2, every slice filled, value range computed and printed;
// - NoInput: fewer than two slice files ("no file exist" printed); no other field changes;
// - OutOfMemory: the table or a slice could not be had (the line saying which is printed
//   and is the message); width, height, pitchX and pitchY already hold the first file's;
// - Refused: a file of another size than the first, or with several frames. Nothing is
//   printed: the message ("Format Error, one or some dicom file(s) have a different
//   resolution") is the host's to tell.
// - Cancelled: progress.cancel was set; checked before each file is read.
// Every slice is taken, zero-filled, before the first file's pixels are read. progress hears
// of every file read (done, count).
Status LoadSeries(TVolume& volume, const std::string& folder, const Progress& progress = {});
