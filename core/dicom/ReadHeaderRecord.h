#pragma once

#include "dicom/ImageHeader.h"

#include <cstdint>
#include <memory>

class HeaderValues;
class PositionedFile;
struct SliceAttributes;

// The steps that fill a header record from a file's values, the same whoever parsed the file
// (the toolkit, or the plain reader of element headers), in the order ReadImageHeader takes them.

// Size and place as the slice's attributes give them.
void TakeSliceAttributes(const SliceAttributes& slice, ImageHeader& header);

// What values say of the series and its stored values (ReadSeriesAttributes).
SeriesAttributes ReadSeriesAttributes(HeaderValues& values, int32_t bitsAllocated, bool signedSamples);

// Spacing Between Slices, Slice Thickness and the acquisition: what the record holds beyond the
// slice's and the series' attributes. The acquisition comes before the description, which takes
// Siemens' diffusion weighting from it.
void ReadBeyondAttributes(HeaderValues& values, ImageHeader& header);

// Placement, identity, diffusion and kind (a directory, else an image when imageColumns and
// imageRows are above 0). The images of a file holding several are not laid out here.
void ReadHeaderDescription(HeaderValues& values, bool directory, ImageHeader& header);

// The record as the toolkit's parse of source gives it: what ReadImageHeader reads of a file
// the plain reader does not vouch for (ReadPlainImageHeader).
ImageHeader ReadToolkitImageHeader(const std::shared_ptr<const PositionedFile>& source, KeepFile keep);
