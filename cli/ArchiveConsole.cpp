/*
 * Prints the progress of a run over many series while worker threads report to it. Skipped and
 * Ended update the shared tally and print under one mutex, which the ticker thread also takes to
 * redraw the progress line. Finish sets finished_, which stops redraws and ends the ticker; the
 * destructor sets it again and joins the thread.
 */
#include "ArchiveConsole.h"

#include "report/ConsoleCapture.h"

#include <cstdio>

namespace {
// Back to the line's start and erase it, so that the next text takes the progress line's place.
const char kClearLine[] = "\r\033[K";

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}
}  // namespace

ArchiveConsole::ArchiveConsole(RunTally& tally, bool terminal, bool verbose)
    : tally_(tally), terminal_(terminal), verbose_(verbose)
{
    if (!terminal_)
        return;
    // Redraw needs the mutex, and the new ticker blocks on it until the constructor is done.
    const std::lock_guard<std::mutex> lock(mutex_);
    Redraw();
    ticker_ = std::thread([this] { Tick(); });
}

ArchiveConsole::~ArchiveConsole()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    finishing_.notify_all();
    // Without a terminal no ticker was started, so there is nothing to join.
    if (ticker_.joinable())
        ticker_.join();
}

void ArchiveConsole::Skipped(const std::string& name)
{
    // On a terminal the new count shows at the next redraw, about a second later at most.
    const std::lock_guard<std::mutex> lock(mutex_);
    tally_.Skipped();
    if (!terminal_)
        Print("skipped " + name + ": converted before\n");
}

void ArchiveConsole::Ended(const ManifestEntry& entry, const std::string& lines)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    tally_.Ended(entry.files, entry.done);
    if (verbose_)
        Print(lines);
    if (!terminal_)
        Print(entry.done ? "converted " + entry.name + " (" + std::to_string(entry.files) + " files, " +
                               Seconds(entry.seconds) + ")\n"
                         : "failed " + entry.name + ": " + entry.message + "\n");
    // Print has erased the progress line, so it is drawn again below the printed block.
    Redraw();
}

void ArchiveConsole::Finish()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set before the lock is released, so that no tick can draw a progress line after the
        // summary.
        finished_ = true;
        Print(tally_.SummaryText() + "\n");
    }
    finishing_.notify_all();
}

void ArchiveConsole::Print(const std::string& text)
{
    const std::string shown = terminal_ ? kClearLine + text : text;
    WriteConsole(shown.data(), shown.size());
}

void ArchiveConsole::Redraw()
{
    if (!terminal_ || finished_)
        return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::string line = kClearLine + tally_.ProgressText(elapsed);
    WriteConsole(line.data(), line.size());
}

void ArchiveConsole::Tick()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait releases the mutex, letting other calls print; a timeout gives false and redraws.
    while (!finishing_.wait_for(lock, std::chrono::seconds(1), [this] { return finished_; }))
        Redraw();
}
