#pragma once

#include "report/Progress.h"
#include "report/Status.h"
#include "series/LoadOptions.h"
#include "series/SliceFiles.h"

#include <string>
#include <vector>

struct SeriesScan;
struct TVolume;

// Loads a series held by one multi-frame or mosaic file (files.names[0], its images
// files.images) as the slices of volume, or, with a scan, reads it through keeping no values.
// The file is opened once; its images are ordered by OrderSlices (named "<file> image <k>",
// k from 1), and the lines are a load's: the file's opening text, "resolution W H D", the
// progress every hundredth slice, the value range, and the unread slices' warning. The
// geometry is the images' own: their size (a tile's for a mosaic), the file's Pixel Spacing
// (per frame, the first's), and the z pitch from the first two images' positions as for files.
// Outcomes as LoadSeries's; a file whose images cannot be laid out is Unreadable.
Status RunImageFileLoad(TVolume& volume, const SliceFiles& files, const LoadOptions& options,
                        const Progress& progress, std::vector<std::string>* warnings, SeriesScan* scan);
