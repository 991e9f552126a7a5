#pragma once

#include "dicom/ImageHeader.h"
#include "volume/SlicePlacement.h"

#include <memory>
#include <vector>

// The rules that tell the series of a folder apart: the loader's check that a folder of
// ".dcm" files is one plain series, and series discovery's grouping, share them.

// Whether two files' Image Orientations are one: every direction cosine within 1e-3 (scanners
// round them to about six digits; a localizer's planes differ in whole units). Two files
// without one agree; one with and one without do not.
bool SameOrientation(const SlicePlacement& a, const SlicePlacement& b);

// Whether two of the placements share an Image Position (within 1e-3 mm on every axis).
bool PositionsRepeat(const std::vector<const SlicePlacement*>& placements);

// Whether a folder's files, by their headers, are one plain series of single images, as the
// loader has always read a folder: at most one Series Instance UID among them, no SOP Instance
// UID twice (a copied file), not every file a multi-frame or mosaic image, one orientation,
// and no position repeated by another echo or acquisition. Otherwise the folder is for series
// discovery to sort out.
bool OneFlatSeries(const std::vector<std::shared_ptr<const ImageHeader>>& headers);
