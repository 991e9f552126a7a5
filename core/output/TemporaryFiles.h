#pragma once

// The temporary files this process is writing (OutputFile's), kept where a signal handler
// can reach them: a fixed table of paths, no allocation, no locks, so that a handler for
// SIGINT, SIGTERM or SIGHUP can remove them before the process ends. The table holds
// kSlots paths of fewer than kPathBytes bytes (the system's longest path); a temporary that
// finds no room is still written, only not removed by a signal.
class TemporaryFiles {
public:
    static const int kSlots = 16;
    static const int kPathBytes = 4096;

    // Lists path; returns its slot, or -1 when the table is full or the path too long.
    static int Add(const char* path);
    // Takes the path in slot (from Add; -1 is ignored) off the list.
    static void Remove(int slot);
    // Removes every listed file. Async-signal-safe: only atomics and unlink().
    static void UnlinkAll();
};
