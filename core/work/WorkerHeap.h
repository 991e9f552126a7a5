#pragma once

// Sets the C library's allocator up for threads that allocate as they read files: each thread's
// arena starts with room to grow (16 MiB) rather than growing a page at a time, and blocks of up
// to 32 MiB come from the arenas rather than from mappings of their own. Both of those ways of
// growing take the process's memory map for writing, which holds up every other thread's page
// faults: with a dozen readers filling a volume, the stalls took longer than the reading.
// Call first thing in main, before any thread starts.
void PrepareHeapForWorkers();
