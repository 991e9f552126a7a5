/*
 * Fills a SeriesAttributes record from one DCMTK item and tells whether two records share a
 * rescale. Texts go through TextOf, where a failed lookup becomes an empty string; numbers go in
 * pairs through FirstDecimal, so a slope without an intercept, or a center without a width, is not
 * recorded.
 */
#include "dicom/FileAttributes.h"

#include "dicom/ReadSlicePlacement.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <cmath>

namespace {
std::string TextOf(DcmItem& item, const DcmTagKey& key)
{
    OFString text;
    if (item.findAndGetOFString(key, text).bad())
        return std::string();
    return text.c_str();
}

// The first value of a decimal attribute, when it can be read and is finite.
bool FirstDecimal(DcmItem& item, const DcmTagKey& key, double& value)
{
    Float64 read = 0.0;
    // The last argument keeps the search at this item's own level, so a value nested in a sequence
    // is not taken for it.
    if (item.findAndGetFloat64(key, read, 0, false).bad() || !std::isfinite(read))
        return false;
    value = read;
    return true;
}
}  // namespace

SeriesAttributes ReadFileAttributes(DcmItem& item)
{
    SeriesAttributes attributes;
    attributes.modality = TextOf(item, DCM_Modality);
    attributes.description = TextOf(item, DCM_SeriesDescription);
    double slope = 1.0;
    double intercept = 0.0;
    if (FirstDecimal(item, DCM_RescaleSlope, slope) && FirstDecimal(item, DCM_RescaleIntercept, intercept)) {
        attributes.hasRescale = true;
        attributes.rescaleSlope = slope;
        attributes.rescaleIntercept = intercept;
    }
    double center = 0.0;
    double width = 0.0;
    if (FirstDecimal(item, DCM_WindowCenter, center) && FirstDecimal(item, DCM_WindowWidth, width)) {
        attributes.hasWindow = true;
        attributes.windowCenter = center;
        attributes.windowWidth = width;
    }
    attributes.first = ReadSlicePlacement(item);
    return attributes;
}

bool SameRescale(const SeriesAttributes& a, const SeriesAttributes& b)
{
    if (a.hasRescale != b.hasRescale)
        return false;
    // The flags are equal by now, so testing one is enough. The numbers are compared exactly:
    // slopes of 1 and 1.0001 differ.
    return !a.hasRescale || (a.rescaleSlope == b.rescaleSlope && a.rescaleIntercept == b.rescaleIntercept);
}
