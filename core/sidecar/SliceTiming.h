#pragma once

#include "series/SliceHeaders.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A DICOM time (TM) "HHMMSS.FFFFFF" (minutes, seconds and the fraction may be left off, the
// fraction has 1 to 6 digits) as microseconds since midnight; absent for anything else.
std::optional<int64_t> MicrosecondsOfDay(const std::string& time);

// When each slice of one volume was acquired, in seconds from its earliest slice to the
// microsecond, in the order of slices: a mosaic's tiles by its CSA header's MosaicRefAcqTimes (milliseconds, tile
// by tile), images of their own by each file's Acquisition Time less the earliest. Empty when
// a slice's time is missing, or when every slice has the same (the files tell no order).
std::vector<double> SliceTimesOf(const std::vector<SliceHeader>& slices);
