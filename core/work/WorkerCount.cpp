/*
 * Settles how many threads to start, never more than there are items, yet 1 even for none.
 */
#include "work/WorkerCount.h"

#include <thread>

int32_t CoreCount()
{
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency gives 0 when the number is unknown.
    return cores == 0 ? 1 : static_cast<int32_t>(cores);
}

int32_t WorkerCount(int32_t count, int32_t workers)
{
    if (workers <= 0)
        workers = CoreCount();
    if (workers > count)
        workers = count;
    return workers > 1 ? workers : 1;
}
