#pragma once

#include "discovery/SeriesCatalog.h"
#include "export/ExportPlan.h"
#include "export/ExportVolume.h"
#include "export/SliceSource.h"
#include "report/Status.h"
#include "series/LoadOptions.h"
#include "series/SeriesScan.h"

#include <cstdint>
#include <functional>

// A run of volumes (a 4-D series found by discovery) exported into one NIfTI file: what the run
// adds to the plan, and its volumes read from their files one after another while the file is
// written, so that one volume is held at a time. The CLI's convert and the window's export
// both go this way.

// Makes choices those of every volume of run in one file: their count, the time between them
// (DiscoveredSeries::RepetitionSeconds) and their diffusion weighting (Gradients).
void ChooseWholeRun(ExportChoices& choices, const DiscoveredSeries& run);

// Reads volume (from 1) of run for an export, with its load's console lines: scanned when
// stream is set, else as ReadForExport reads it (held when its files keep their pixels
// compressed). ChooseVolume's refusals are returned unprinted.
Status ReadRunVolume(ExportRead& read, const DiscoveredSeries& run, int32_t volume, const LoadOptions& options,
                     bool stream);

// A volume of the run that the caller holds already (the one the plan was made from, or the
// one on screen): written from source instead of being read again, then let go by release
// (when given).
struct VolumeInHand {
    int32_t volume = 0;  // from 1; 0: none
    SliceSource* source = nullptr;
    std::function<void()> release;
};

// Writes the planned.plan.volumes volumes of run into the planned file as ExportVolumes does,
// with its lines, in the run's order: the volume in hand from its source, every other read in
// its turn (ReadRunVolume with options and stream) and let go once written. A volume that
// cannot be read, or that has another grid than the first, ends the export with its status,
// printed, and leaves no file.
Status ExportRunVolumes(const DiscoveredSeries& run, const LoadOptions& options, bool stream,
                        const PlannedExport& planned, const ExportRun& exportRun, const VolumeInHand& inHand = {});
