#pragma once

#include <functional>
#include <string>

// The loader refuses a series whose slices differ in size or hold several frames.
// The host decides what the user sees: the window shows a message box and exits,
// the command line prints the message and exits 1, tests record it.
// If the hook returns, the loader leaves the volume empty and reports Refused.
using SeriesRefusalHook = std::function<void(const std::string& message)>;

void SetSeriesRefusalHook(SeriesRefusalHook hook);
void RefuseSeries(const std::string& message);
