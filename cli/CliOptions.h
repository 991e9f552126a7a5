#pragma once

#include "volume/ClipBox.h"
#include "volume/TVolume.h"

#include <optional>
#include <string>

// Prints "quarnel-cli: <problem>" and the usage line on standard error; returns kExitUsage.
int UsageError(const std::string& problem);

// A whole decimal int32 ("12", "-3"); nothing else (no blanks, no trailing text).
std::optional<int> ParseInt(const std::string& text);

// "A:B" as two whole int32 numbers.
std::optional<std::pair<int, int>> ParseIntPair(const std::string& text);

// "X0:X1,Y0:Y1,Z0:Z1" as three pairs of whole numbers; CheckClipBox judges the values.
std::optional<ClipBox> ParseClipBox(const std::string& text);

// The box of the whole volume, the default of every command.
ClipBox WholeClipBox(const TVolume& volume);

// Shortest text that reads back to the same double.
std::string RoundTrip(double value);
