#pragma once

#include "volume/SlicePlacement.h"

class DcmTagKey;
class HeaderValues;

// Reads count values of a decimal attribute into values; false when any is missing.
bool ReadDecimals(HeaderValues& values, const DcmTagKey& key, double* into, unsigned long count);

// Image Position and Image Orientation (Patient), as written; an orientation holding a value
// that is not finite is no orientation (orientationUnreadable).
SlicePlacement ReadSlicePlacement(HeaderValues& values);
