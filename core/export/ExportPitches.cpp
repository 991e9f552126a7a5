/*
 * Picks an export's pitches: the user's as given, without a warning, or else the volume's with
 * missing x and y values filled in on a copy.
 */
#include "export/ExportPitches.h"

namespace {
// The value a spacing that cannot be read has in the volume.
constexpr double kMissing = -1.0;
}  // namespace

ExportPitchChoice ChooseExportPitches(const AxisValues& volume, const std::optional<AxisValues>& given)
{
    if (given)
        return {*given, std::nullopt};
    ExportPitchChoice choice{volume, std::nullopt};
    // Only x and y are looked at; z passes through unchanged. A volume of (-1, 0.7, 3) becomes (1,
    // 0.7, 3) with the warning.
    if (volume.x != kMissing && volume.y != kMissing)
        return choice;
    if (choice.pitches.x == kMissing)
        choice.pitches.x = 1.0;
    if (choice.pitches.y == kMissing)
        choice.pitches.y = 1.0;
    choice.warning = "warning: the series has no Pixel Spacing: the export takes 1 mm between its columns and rows "
                     "(--pitch X,Y,Z sets the pitches)";
    return choice;
}
