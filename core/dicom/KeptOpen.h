#pragma once

#include <memory>

class PositionedFile;

// A file opened for its header, kept open while the returned pointer (or a copy) lives, so that
// reading its pixels later opens nothing: null when the process keeps as many files open this
// way as its budget allows (half its limit on open files, at most 16384), the rest being opened
// again when read. The first call raises the process's soft limit on open files to its hard
// limit, as programs that hold many files open do.
std::shared_ptr<const PositionedFile> KeepOpen(const std::shared_ptr<const PositionedFile>& file);

// Sets the budget and makes room for it in the process's table of open files now, as the first
// KeepOpen would: readers of headers call it before they start their threads, since the table
// grows at once while one thread uses it but waits for a grace period of the kernel's (some
// milliseconds, every thread of the process held) while several share it.
void ReserveKeptFiles();
