#pragma once

#include <cstdint>
#include <string>

// Makes DCMTK's log lines ("E: ...", "W: ...") console text like ours: on a thread with a
// ConsoleCapture they go into the capture, in their place among that thread's other text;
// elsewhere DCMTK's own appenders write them to standard error unchanged. Meant for
// DCMTK's default configuration, whose one appender writes each event to the console through
// its layout. Installed once per process, before the first load; later calls do nothing.
void RouteToolkitLogThroughConsole();

// While one lives on a thread (around the toolkit's reading of one file), a flood of the
// toolkit's lines logged on that thread is printed once with its count: a run that repeats
// back to back, one line or a cycle of up to kLongestRepeatedCycle lines, is printed as it
// came once, then each of its lines once more with " (repeated N times)" appended, N the
// number of further times the run came. E.g. a file padded with zeros after its pixel data:
//
//     W: DcmItem: Non-standard VR '  ' (00\00) encountered while parsing element (0000,0000), ...
//     W: DcmItem: Element (0000,0000) found twice in one data set or item, ignoring second entry
//     W: DcmItem: Non-standard VR '  ' (00\00) ... (repeated 312498 times)
//     W: DcmItem: Element (0000,0000) found twice ... (repeated 312498 times)
//
// A run seen only twice is printed twice as it came. Lines held back while a run may be
// starting are printed, in their order, when a different line comes or the scope ends, so no
// line is lost and the order stays the toolkit's. Installs the routing above if no load did.
// Scopes on one thread do not nest.
class CollapsedToolkitLog {
public:
    CollapsedToolkitLog();
    ~CollapsedToolkitLog();
    CollapsedToolkitLog(const CollapsedToolkitLog&) = delete;
    CollapsedToolkitLog& operator=(const CollapsedToolkitLog&) = delete;
};

constexpr int kLongestRepeatedCycle = 4;

// While one lives on a thread (around a decoder's work on one frame), it keeps the message of
// the first warning or error the toolkit logs on that thread, which is printed as usual: the
// toolkit's decoders go on past damage they notice (IJG on a corrupt stream, the RLE decoder
// filling what a short segment left) and only warn. Scopes on one thread do not nest.
class ToolkitWarningWatch {
public:
    ToolkitWarningWatch();
    ~ToolkitWarningWatch();
    ToolkitWarningWatch(const ToolkitWarningWatch&) = delete;
    ToolkitWarningWatch& operator=(const ToolkitWarningWatch&) = delete;

    // The first warning's message; empty when none came.
    const std::string& first() const { return first_; }

private:
    std::string first_;
};

// For a reader that skips a run of identical elements (ZeroRunStream): it marks where each
// element it lets the toolkit read begins, then, where it skips, asks for the lines of the
// skipped elements. MarkToolkitLogElement notes that the toolkit begins an element now.
// RepeatToolkitLogElement(times) checks that the last two marked elements logged the same
// lines (the toolkit's state no longer changes from one element to the next) and, if so,
// logs the last one's lines times more, as reading them would have, and returns true; it
// returns false, logging nothing, otherwise or outside a CollapsedToolkitLog.
void MarkToolkitLogElement();
bool RepeatToolkitLogElement(uint64_t times);
