#pragma once

#include "archive/ManifestEntry.h"
#include "archive/RunTally.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// What a whole-archive run shows on standard error. On a terminal: one progress line for the
// whole run (RunTally's text), redrawn in place when a series ends and every second; without
// one: a line per series as it ends ("converted NAME (64 files, 1.2 s)", "failed NAME:
// message", "skipped NAME: converted before"). With verbose, a series' own console lines
// come first, as one block. Finish ends with the tally's summary line. Calls may come from
// any thread.
class ArchiveConsole {
public:
    ArchiveConsole(RunTally& tally, bool terminal, bool verbose);
    ~ArchiveConsole();
    ArchiveConsole(const ArchiveConsole&) = delete;
    ArchiveConsole& operator=(const ArchiveConsole&) = delete;

    void Skipped(const std::string& name);
    // A series ended as entry says, having printed lines; the tally is counted here.
    void Ended(const ManifestEntry& entry, const std::string& lines);
    void Finish();

private:
    void Print(const std::string& text);  // with mutex_ held
    void Redraw();                        // with mutex_ held
    void Tick();

    RunTally& tally_;
    const bool terminal_;
    const bool verbose_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
    std::condition_variable finishing_;
    bool finished_ = false;
    std::thread ticker_;
};
