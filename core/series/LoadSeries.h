#pragma once

#include "report/Progress.h"
#include "report/Status.h"
#include "series/LoadOptions.h"
#include "series/SliceFiles.h"
#include "volume/TVolume.h"

#include <string>
#include <vector>

// Replaces the volume with the ".dcm"/".DCM" files of folder, one slice per file, in the order
// options.order gives (OrderSlices), printing the console lines of a load. The old slices are
// freed first, so a load that does not complete leaves the volume empty. Every file's header is
// read, and every size checked, before any slice memory is taken; then the files are read on
// options.workers threads while their console text is printed in file order. The slice-order
// warnings are printed before the first line and also handed to warnings.
//
// Ok: depth >= 1 with its value range (one slice takes its z pitch from AssumedPitch); an
// unreadable slice holds zeros and is counted in a last "warning: " line. NoInput: no file. Refused: a file of another size than the
// first, or with several frames. Unreadable: the files hold no pixels, the first one's pixel
// data cannot hold its size, or no slice could be read. OutOfMemory. Cancelled: progress.cancel
// was set. Which failures the loader has printed, Status::printed() tells.
// progress hears of every file read (done, count), on the calling thread.
Status LoadSeries(TVolume& volume, const std::string& folder, const Progress& progress = {});
Status LoadSeries(TVolume& volume, const std::string& folder, const LoadOptions& options,
                  const Progress& progress = {}, std::vector<std::string>* warnings = nullptr);
// The same over the files of a series found by discovery, whatever their names.
Status LoadSeries(TVolume& volume, const SliceFiles& files, const LoadOptions& options,
                  const Progress& progress = {}, std::vector<std::string>* warnings = nullptr);
