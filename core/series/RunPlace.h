#pragma once

#include "report/Status.h"
#include "volume/SliceBlock.h"

#include <cstdint>
#include <memory>

// Where a load puts the slices of one volume of a run (a 4-D series), so that the whole run
// lies in memory as one array, volume after volume: x fastest, then y, z and the volume, as
// in a 4-D NIfTI file. The first volume's load makes the block, of the run's volumes times its
// own slices; each later volume's load takes its place in it (SliceTable::ReserveIn).
struct RunPlace {
    int32_t volumes = 1;  // in the run
    int32_t volume = 0;   // the one loaded, from 0
    std::shared_ptr<SliceBlock> block;  // null until the first volume's load made it
};

// The refusal of a volume (from 0) whose counts or pitches are not the first volume's, which
// the run's one array and its one affine are made for.
Status AnotherGridThanTheFirst(int32_t volume);
