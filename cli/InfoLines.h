#pragma once

#include "volume/TVolume.h"

#include <string>
#include <vector>

// What `info` prints for a loaded volume. Numbers are in their shortest text that reads back to
// the same double. JSON has no NaN or infinity: a pitch, minimum or maximum that is not finite
// (a Pixel Spacing of "nan", positions 1e308 apart) is written as null, and a warning names it.
struct InfoLines {
    // {"width":W,"height":H,"depth":D,"pitch":[px,py,pz],"min":m,"max":M} and a newline.
    std::string json;
    // One per null in json, for standard error:
    // "warning: pitch[2] is inf, written as null in the JSON\n".
    std::vector<std::string> warnings;
};

InfoLines DescribeVolume(const TVolume& volume);
