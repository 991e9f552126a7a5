/*
 * Narrows the process's CPU affinity to the first count allowed cores, and puts the saved mask
 * back on destruction if that worked.
 */
#include "tests/support/ConfinedCores.h"

ConfinedCores::ConfinedCores(int count)
{
    CPU_ZERO(&saved_);
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0)
        return;
    cpu_set_t confined;
    CPU_ZERO(&confined);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &saved_)) {
            CPU_SET(cpu, &confined);
            ++taken;
        }
    // With a count of 0 the mask is empty, which the system refuses, so confined_ stays false.
    confined_ = sched_setaffinity(0, sizeof confined, &confined) == 0;
}

ConfinedCores::~ConfinedCores()
{
    if (confined_)
        sched_setaffinity(0, sizeof saved_, &saved_);
}
