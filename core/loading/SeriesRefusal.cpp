/*
 * Keeps one process-wide hook for refused series and hands it each message, or prints to standard
 * error while none is set.
 */
#include "loading/SeriesRefusal.h"

#include <cstdio>
#include <utility>

namespace {
SeriesRefusalHook& Hook()
{
    static SeriesRefusalHook hook;
    return hook;
}
}  // namespace

void SetSeriesRefusalHook(SeriesRefusalHook hook)
{
    Hook() = std::move(hook);
}

void RefuseSeries(const std::string& message)
{
    if (Hook())
        Hook()(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}
