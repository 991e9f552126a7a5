#pragma once

#include "discovery/SeriesCatalog.h"
#include "report/Status.h"
#include "series/LoadOptions.h"
#include "series/SliceHeaders.h"
#include "volume/DiffusionGradient.h"
#include "volume/SliceBlock.h"
#include "volume/TVolume.h"

#include <memory>
#include <string>
#include <vector>

// A series loaded to be handed on whole, as one array: one volume, or every volume of a run (a
// 4-D series) in one block, volume after volume.
struct WholeSeries {
    // Each volume in the run's order (one for a series of one volume), its slices in block.
    std::vector<std::unique_ptr<TVolume>> volumes;
    // Column x, row y of slice z of volume v at slice(v * depth + z)[y * width + x]: x fastest,
    // then y, z and the volume, as a NIfTI file holds them.
    std::shared_ptr<SliceBlock> block;
    std::vector<SliceHeader> headers;          // the first volume's slices', in its load's order
    std::vector<DiffusionGradient> gradients;  // one per volume of a diffusion run; else empty
};

// Loads path as LoadPath does (its lines, its outcomes, its choice of series and of
// options.volume), the slices in one block. A run of several volumes, none chosen, loads whole:
// once every volume was found to hold the first's count of images (ChooseVolume's refusal),
// each volume in turn, its lines printed in turn. Refused, nothing kept, when a later volume
// has another grid (counts or pitches) than the first (AnotherGridThanTheFirst). On a failure
// whole is left empty.
Status LoadWholeSeries(WholeSeries& whole, const std::string& path, const std::string& choice,
                       const LoadOptions& options, SeriesCatalog& catalog);
