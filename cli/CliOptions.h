#pragma once

#include "CommandLine.h"
#include "discovery/SeriesSkip.h"
#include "series/SliceOrder.h"
#include "view/PlaneView.h"
#include "volume/ClipBox.h"

#include <optional>
#include <string>
#include <utility>

// Readers of option values for CommandLine::Value. Each stores what it read in target, or
// refuses with "<option> takes ..." saying what it wants. Numbers are whole decimal int32
// ("12", "-3"), nothing else (no blanks, no trailing text); a text in the right form whose
// number lies beyond int32 is refused as "<option> <text> is out of range".

// A whole number: "<option> takes a whole number, not <text>".
CommandLine::ValueReader WholeNumber(std::optional<int>& target);
// A whole number in [lowest, highest]: "<option> takes <what> from <lowest> to <highest>",
// whatever the text.
CommandLine::ValueReader WholeNumberIn(int& target, int lowest, int highest, const std::string& what);
// "A:B", two whole numbers: "<option> takes LO:HI, not <text>".
CommandLine::ValueReader NumberPair(std::optional<std::pair<int, int>>& target);
// "X0:X1,Y0:Y1,Z0:Z1", three pairs of whole numbers; CheckClipBox judges the values.
CommandLine::ValueReader ClipBoxNumbers(std::optional<ClipBox>& target);

// Declares --order name|position on a command that loads a series, read into order: "name" or
// "position", else "--order takes name or position, not <text>".
void SliceOrderOption(CommandLine& line, SliceOrder& order);

// Declares --skip localizer,derived on a command over every series under a path, read into
// skip: one or both words, comma-separated, else "--skip takes localizer, derived or both
// (localizer,derived), not <text>".
void SkipOption(CommandLine& line, SeriesSkip& skip);

// "axial", "coronal" or "sagittal": "<option> takes axial, coronal or sagittal, not <text>".
CommandLine::ValueReader PlaneName(ViewPlane& target);
