#pragma once

#include "volume/AxisTriple.h"

#include <optional>
#include <string>

// The pitches an export takes, and what it has to say of them.
struct ExportPitchChoice {
    AxisValues pitches;
    std::optional<std::string> warning;  // a "warning: " line, without its line end
};

// given when the user gave pitches; otherwise the volume's, with 1 mm, as other converters
// take, for an x or y pitch that is missing (-1.0: the first file has no Pixel Spacing),
// and then the warning that says so. The volume itself keeps -1.0.
ExportPitchChoice ChooseExportPitches(const AxisValues& volume, const std::optional<AxisValues>& given);
