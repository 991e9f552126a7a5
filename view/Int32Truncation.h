#pragma once

#include <cstdint>

// value truncated toward zero to a 32-bit integer, as every float-to-integer conversion of
// the view does. Values beyond the int32 range (a value range that visited no voxel holds
// about +-3.4e38) are held at INT32_MIN or INT32_MAX instead of overflowing; a value that
// is not a number gives 0.
int32_t TruncateToInt32(float value);
