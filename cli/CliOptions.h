#pragma once

#include "CommandLine.h"
#include "loading/SliceOrder.h"
#include "volume/ClipBox.h"
#include "volume/TVolume.h"

#include <optional>
#include <string>
#include <utility>

// Prints "quarnel-cli: <problem>" and the usage line on standard error; returns kExitUsage.
int UsageError(const std::string& problem);

// Readers of option values for CommandLine::Value. Each stores what it read in target, or
// refuses with "<option> takes ..." saying what it wants. Numbers are whole decimal int32
// ("12", "-3"), nothing else (no blanks, no trailing text).

// A whole number: "<option> takes a whole number, not <text>".
CommandLine::ValueReader WholeNumber(std::optional<int>& target);
// A whole number in [lowest, highest]: "<option> takes <what> from <lowest> to <highest>".
CommandLine::ValueReader WholeNumberIn(int& target, int lowest, int highest, const std::string& what);
// "A:B", two whole numbers: "<option> takes LO:HI, not <text>".
CommandLine::ValueReader NumberPair(std::optional<std::pair<int, int>>& target);
// "X0:X1,Y0:Y1,Z0:Z1", three pairs of whole numbers; CheckClipBox judges the values.
CommandLine::ValueReader ClipBoxNumbers(std::optional<ClipBox>& target);
// "name" or "position": "<option> takes name or position, not <text>".
CommandLine::ValueReader SliceOrderName(SliceOrder& target);

// The box of the whole volume, the default of every command.
ClipBox WholeClipBox(const TVolume& volume);

// Shortest text that reads back to the same double.
std::string RoundTrip(double value);
