#pragma once

#include <cstdint>

// How many threads a piece of parallel work runs on: one rule for the load's readers and the
// export's resamplers.

// As many workers as the machine has cores, at least 1.
int32_t CoreCount();

// Workers for count items when asked for workers (0 or less: CoreCount()): at least 1, at
// most count.
int32_t WorkerCount(int32_t count, int32_t workers = 0);
