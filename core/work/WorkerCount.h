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

// Threads reading files' headers when asked for workers (0 or less: as many as the cores, at
// most 6): headers are read in a few microseconds each, and on more threads than that the
// readers spend their time waiting on each other for the process's locks (its memory map, its
// table of open files, the toolkit's) rather than reading.
int32_t HeaderReaders(int32_t workers = 0);
