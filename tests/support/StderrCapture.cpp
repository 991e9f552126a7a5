/*
 * Points descriptor 2 at a temporary file and reads that file back when capturing stops. savedFd_
 * keeps the earlier stderr and, while not negative, marks the capture as running.
 */
#include "tests/support/StderrCapture.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <unistd.h>

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    char name[] = "/tmp/quarnel-stderr-XXXXXX";
    captureFd_ = mkstemp(name);
    if (captureFd_ < 0)
        throw std::runtime_error("cannot create a capture file");
    // The nameless file lives until captureFd_ is closed, so no file stays behind.
    unlink(name);
    savedFd_ = dup(2);
    dup2(captureFd_, 2);
}

StderrCapture::~StderrCapture()
{
    stop();
}

void StderrCapture::stop()
{
    // The destructor's call after text() ends here, so nothing is closed or read twice.
    if (savedFd_ < 0)
        return;
    std::fflush(stderr);
    dup2(savedFd_, 2);
    close(savedFd_);
    savedFd_ = -1;
    lseek(captureFd_, 0, SEEK_SET);
    char buffer[4096];
    ssize_t got;
    while ((got = read(captureFd_, buffer, sizeof buffer)) > 0)
        text_.append(buffer, static_cast<size_t>(got));
    close(captureFd_);
}

std::string StderrCapture::text()
{
    stop();
    return text_;
}

std::string WithoutToolkitLog(const std::string& text)
{
    // The pattern is not tied to a line start, so a log line following our own text on the same
    // line goes too.
    static const std::regex toolkitLine("[FEWI]: [^\\n]*\\n");
    return std::regex_replace(text, toolkitLine, "");
}
