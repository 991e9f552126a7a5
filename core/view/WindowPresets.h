#pragma once

#include "volume/SeriesAttributes.h"

#include <cstdint>
#include <vector>

// A grey window as DICOM gives one: its centre and width in the series' rescaled values
// (Hounsfield units for CT).
struct WindowPreset {
    const char* name;
    double center;
    double width;
};

// The usual CT windows, centre / width in HU: brain 40 / 80, soft tissue 40 / 400, lung
// -600 / 1500, bone 400 / 1800.
const std::vector<WindowPreset>& CtWindowPresets();

// A window's minimum and maximum in stored values, as the view's window sliders hold them.
struct StoredWindow {
    int32_t minimum;
    int32_t maximum;
};

// The stored values of [center - width / 2, center + width / 2]: mapped back through the
// series' rescale when it has one with a finite slope other than 0 (a negative slope swaps the
// ends), clamped to [lowest, highest] (an end that is not a number to its side's end), then
// truncated toward zero.
StoredWindow StoredWindowOf(double center, double width, const SeriesAttributes& attributes, int32_t lowest,
                            int32_t highest);
