/*
 * Turns the geometry, value range and attributes of a read series into one line of JSON and a list
 * of warnings. Measured numbers pass through JsonNumber, which writes null and adds a warning when
 * a value has no JSON form. DescribeSeries appends the fields in a fixed order and hands both
 * results back, printing nothing itself.
 */
#include "InfoLines.h"

#include "report/JsonString.h"

#include <charconv>
#include <cmath>

namespace {
std::string RoundTrip(double value)
{
    // to_chars writes no terminating zero, so the string is cut at result.ptr. The shortest text
    // of a double takes at most 24 characters, well within the buffer.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// value as a JSON number, or null with a warning that names the field.
std::string JsonNumber(const std::string& field, double value, std::vector<std::string>& warnings)
{
    if (std::isfinite(value))
        return RoundTrip(value);
    // RoundTrip is used here for the warning's text only: to_chars spells such values "inf",
    // "-inf" or "nan".
    warnings.push_back("warning: " + field + " is " + RoundTrip(value) + ", written as null in the JSON\n");
    return "null";
}

// count values as a JSON array, each as JsonNumber names it: "<field>[i]".
std::string JsonArray(const std::string& field, const double* values, int count, std::vector<std::string>& warnings)
{
    std::string json = "[";
    // The comma goes before each value but the first, so 1, 0, 0 gives [1,0,0] and a count of 0
    // gives [].
    for (int i = 0; i < count; ++i)
        json += (i > 0 ? "," : "") + JsonNumber(field + "[" + std::to_string(i) + "]", values[i], warnings);
    return json + "]";
}
}  // namespace

InfoLines DescribeSeries(const VolumeGeometry& geometry, const ValueRange& range, const SeriesAttributes& attributes)
{
    // One step at a time: the warnings come in the order of the fields.
    InfoLines lines;
    std::string& json = lines.json;
    json = "{\"width\":" + std::to_string(geometry.counts.x) + ",\"height\":" + std::to_string(geometry.counts.y) +
           ",\"depth\":" + std::to_string(geometry.counts.z);
    // Each pitch has its own statement because the operands of + may be evaluated in either order,
    // which could swap the warnings.
    json += ",\"pitch\":[" + JsonNumber("pitch[0]", geometry.pitches.x, lines.warnings);
    json += "," + JsonNumber("pitch[1]", geometry.pitches.y, lines.warnings);
    json += "," + JsonNumber("pitch[2]", geometry.pitches.z, lines.warnings);
    json += "],\"min\":" + JsonNumber("min", range.lowest, lines.warnings);
    json += ",\"max\":" + JsonNumber("max", range.highest, lines.warnings);
    json += ",\"modality\":" + JsonString(attributes.modality);
    json += ",\"description\":" + JsonString(attributes.description);
    json += ",\"rescaleSlope\":" + (attributes.hasRescale ? RoundTrip(attributes.rescaleSlope) : "null");
    json += ",\"rescaleIntercept\":" + (attributes.hasRescale ? RoundTrip(attributes.rescaleIntercept) : "null");
    json += ",\"orientation\":" +
            (attributes.first.hasOrientation ? JsonArray("orientation", attributes.first.orientation, 6, lines.warnings)
                                             : "null");
    json += ",\"position\":" +
            (attributes.first.hasPosition ? JsonArray("position", attributes.first.position, 3, lines.warnings) : "null");
    json += "}\n";
    return lines;
}
