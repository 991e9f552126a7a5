#pragma once

#include "volume/SeriesAttributes.h"
#include "volume/ValueRange.h"
#include "volume/VolumeGeometry.h"

#include <string>
#include <vector>

// What `info` prints for a series read through. Numbers are in their shortest text that reads back to
// the same double. JSON has no NaN or infinity: a pitch, minimum or maximum that is not finite
// (a Pixel Spacing of "nan", positions 1e308 apart) is written as null, and a warning names it.
struct InfoLines {
    // {"width":W,"height":H,"depth":D,"pitch":[px,py,pz],"min":m,"max":M,"modality":"CT",
    // "description":"...","rescaleSlope":s,"rescaleIntercept":i,"orientation":[rx,ry,rz,cx,cy,cz],
    // "position":[x,y,z]} and a newline: the volume's geometry and value range, then what the
    // load learned of the series (SeriesAttributes): the first slice's Modality, Series
    // Description (empty when missing; not ASCII escaped as JsonString does), Rescale Slope and
    // Intercept, Image Orientation and Position (Patient); null for what it does not have.
    std::string json;
    // One per null in json, for standard error:
    // "warning: pitch[2] is inf, written as null in the JSON\n".
    std::vector<std::string> warnings;
};

// For a series of geometry whose stored values span range, as a load would give them.
InfoLines DescribeSeries(const VolumeGeometry& geometry, const ValueRange& range, const SeriesAttributes& attributes);
