#pragma once

#include <memory>

class PositionedFile;

// A file opened for its header, kept open while the returned pointer (or a copy) lives, so that
// reading its pixels later opens nothing: null when the process keeps as many files open this
// way as its budget allows (half its limit on open files, at most 16384), the rest being opened
// again when read. The first call raises the process's soft limit on open files to its hard
// limit, as programs that hold many files open do.
std::shared_ptr<const PositionedFile> KeepOpen(const std::shared_ptr<const PositionedFile>& file);
