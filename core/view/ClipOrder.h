#pragma once

#include <cstdint>
#include <optional>

// Which bound of one clipping axis the user just changed.
enum class ClipBound { Minimum, Maximum };

// The clipping box keeps each minimum below its maximum. When minimum >= maximum after a
// change, the bound just changed must move next to the other one: a minimum to
// maximum - 1, a maximum to minimum + 1. Returns that 32-bit target, or nothing when the
// order holds. The target wraps as 32-bit arithmetic does (never undefined); callers hand
// it to the up-down as a 16-bit position, which the up-down then holds within its range.
std::optional<int32_t> ClipOrderTarget(ClipBound changed, int32_t minimum, int32_t maximum);
