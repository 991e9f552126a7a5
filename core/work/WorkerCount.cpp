/*
 * Settles thread counts from the cores in the process's affinity mask, the number of items and the
 * number asked for; CoreCount supplies the default when 0 or less is asked for.
 */
#include "work/WorkerCount.h"

#include <algorithm>

#include <sched.h>

#include <thread>

int32_t CoreCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    // More cores than the set holds, or no answer: every core the machine has.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int32_t>(cores);
}

int32_t WorkerCount(int32_t count, int32_t workers)
{
    if (workers <= 0)
        workers = CoreCount();
    // With no items this leaves workers at 0, which the return lifts to 1.
    if (workers > count)
        workers = count;
    return workers > 1 ? workers : 1;
}

int32_t HeaderReaders(int32_t workers)
{
    constexpr int32_t kMostHeaderReaders = 6;
    return workers > 0 ? workers : std::min(CoreCount(), kMostHeaderReaders);
}
