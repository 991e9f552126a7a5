#pragma once

#include <signal.h>

// The temporary files this process is writing (OutputFile's), kept where a signal handler
// can reach them: a table of paths that the handler reads without allocation or locks, so
// that a handler for SIGINT, SIGTERM or SIGHUP can remove them before the process ends. The
// table grows by blocks of kSlots paths of fewer than kPathBytes bytes (the system's longest
// path), allocated by Add, never by the handler, and kept for the process's life: as many
// temporaries as jobs write at once. A path too long, or one whose block cannot be had, is
// still written, only not removed by a signal.
class TemporaryFiles {
public:
    // The making of one temporary, from its create to its Add, as one step to a signal
    // handler that ends the process (EndAll): the handler does not run on this thread
    // meanwhile (SIGINT, SIGTERM, SIGHUP and SIGQUIT are blocked here), and waits for the
    // step to end on any other. Once EndAll has begun, no step is allowed: the file must not
    // be made, since nothing would remove it.
    class Creation {
    public:
        Creation();
        ~Creation();
        Creation(const Creation&) = delete;
        Creation& operator=(const Creation&) = delete;
        bool allowed() const { return allowed_; }

    private:
        bool allowed_ = false;
        sigset_t blocked_;  // the thread's signal mask before
    };

    static const int kSlots = 16;
    static const int kPathBytes = 4096;

    // Lists path; returns its slot, or -1 when the path is too long or no memory is left for
    // the table to grow.
    static int Add(const char* path);
    // Takes the path in slot (from Add; -1 is ignored) off the list.
    static void Remove(int slot);
    // Removes every listed file. Async-signal-safe: only atomics and unlink().
    static void UnlinkAll();
    // For a handler about to end the process: allows no more Creations, waits (a second at
    // most) for those under way on other threads, then removes every listed file. Threads
    // go on writing meanwhile; a temporary made after it began is never made. Async-signal-safe.
    static void EndAll();
};
