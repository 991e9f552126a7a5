#pragma once

// Sets the C library's allocator up for threads that allocate as they read files: each thread's
// arena is made writable whole (64 MiB) when it is made, rather than grown a page at a time.
// Each growth takes the process's memory map for writing, which holds up every other thread's
// page faults: with a dozen readers filling a volume, or an archive's series converted side by
// side, the stalls took longer than the reading. Pages never touched take no memory; free
// memory at the top of an arena is kept for its next use rather than given back at once. A
// process whose address space is limited keeps the allocator as it is. Call first thing in
// main, before any thread starts.
void PrepareHeapForWorkers();
