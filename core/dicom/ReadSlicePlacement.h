#pragma once

#include "volume/SlicePlacement.h"

class DcmItem;
class DcmTagKey;

// Reads count values of a decimal attribute of item into values; false when any is missing.
bool ReadDecimals(DcmItem& item, const DcmTagKey& key, double* values, unsigned long count);

// Image Position and Image Orientation (Patient) of item, as written; an orientation holding a
// value that is not finite is no orientation (orientationUnreadable).
SlicePlacement ReadSlicePlacement(DcmItem& item);
