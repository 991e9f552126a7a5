#pragma once

#include "volume/SlicePlacement.h"

class HeaderValues;

// Image Position and Image Orientation (Patient), as written; an orientation holding a value
// that is not finite is no orientation (orientationUnreadable).
SlicePlacement ReadSlicePlacement(HeaderValues& values);
