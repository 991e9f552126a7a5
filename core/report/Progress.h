#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// How a long step (a load, an export) tells how far it is and learns that it should stop.
// Both parts are optional. report is called on the thread that runs the step, after each unit
// of work (a slice read, an output slice written), with the units done and their total; the
// step may first report 0 done of the total while it prepares the units (a load reads every
// file's header before any slice). The step checks cancel at least once per unit and, when
// it is set, stops, keeps nothing half-made and ends with StatusCode::Cancelled.
struct Progress {
    std::function<void(int64_t done, int64_t total)> report;
    const std::atomic<bool>* cancel = nullptr;

    bool Cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
    void Report(int64_t done, int64_t total) const
    {
        if (report)
            report(done, total);
    }
};
