#pragma once

#include <cstdint>
#include <functional>

// Work on numbered items (files) spread over a few threads, with its results taken in the
// items' order on the calling thread: the way a load reads files on every core and still
// prints, checks and counts them in one order.

// Runs work(worker, i) once for every i in [0, count), on WorkerCount(count, workers) threads
// that take the items in ascending order, in runs of consecutive items (up to 64, fewer when
// there are fewer than 8 runs a worker); worker, below that count, tells per-worker buffers
// apart. Meanwhile the calling thread runs consume(i) for every i in ascending order, each as
// soon as the run that holds i is done. When consume returns false no further run is started;
// the workers finish the runs they are on, and RunInOrder returns when they have. With one worker
// everything runs on the calling thread: work(0, i) then consume(i), item after item; so it
// does when the system refuses every thread, and with fewer when it refuses some.
// What work(., i) wrote is visible to consume(i); work must not throw.
void RunInOrder(int32_t count, int32_t workers, const std::function<void(int32_t worker, int32_t item)>& work,
                const std::function<bool(int32_t item)>& consume);
