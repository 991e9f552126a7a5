#pragma once

#include "series/SliceOrder.h"

#include <cstdint>

// How a load orders and reads its slices.
struct LoadOptions {
    SliceOrder order = SliceOrder::Automatic;
    int32_t workers = 0;  // threads reading files; 0: as many as the machine has cores
};
