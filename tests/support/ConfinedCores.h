#pragma once

#include <sched.h>

// Confines this process, and the processes it starts while it lives, to at most count of the
// cores it may run on (the first ones), so that a test means the same on a machine of any size:
// the workers a command starts, and what they take, follow the cores it may run on.
class ConfinedCores {
public:
    explicit ConfinedCores(int count);
    ~ConfinedCores();
    ConfinedCores(const ConfinedCores&) = delete;
    ConfinedCores& operator=(const ConfinedCores&) = delete;

private:
    cpu_set_t saved_;
    bool confined_ = false;
};
