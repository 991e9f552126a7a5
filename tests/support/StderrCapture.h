#pragma once

#include <string>

// Captures everything written to file descriptor 2 (stdio and DCMTK's log alike)
// from construction until text() is called.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Stops capturing (once) and returns what was written.
    std::string text();

private:
    void stop();
    int savedFd_ = -1;
    int captureFd_ = -1;
    std::string text_;
};

// text without DCMTK's own log lines ("E: ...\n", "W: ...\n"), which the toolkit writes
// into the same console wherever our own text stands.
std::string WithoutToolkitLog(const std::string& text);
