#pragma once

#include <cstdint>

// How many threads a piece of parallel work runs on: one rule for the load's readers and the
// export's resamplers.

// As many workers as the cores this process may run on (a job confined to some cores by
// taskset, a cluster's scheduler or a container gets as many as it has), at least 1.
int32_t CoreCount();

// Workers for count items when asked for workers (0 or less: CoreCount()): at least 1, at
// most count.
int32_t WorkerCount(int32_t count, int32_t workers = 0);
