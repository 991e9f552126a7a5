#pragma once

#include "report/Status.h"

#include <string>

// A synthetic CT-like series for trying the program out: an elliptic body of soft tissue
// with a top-to-bottom gradient in air, a bone sphere, a lung-like sphere and a small
// contrast sphere. slices files IM_0001.dcm, ... of size x size signed 16-bit values in
// Hounsfield-like units, pixel spacing 0.8 mm, slice spacing 1.5 mm: one axial series
// (Image Orientation 1\0\0\0\1\0, Instance Numbers 1 to slices) with Study, Series and
// Frame of Reference UIDs of its own, as a scanner writes them.
// Creates folder when missing. Fails with what went wrong.
Status WritePhantomSeries(const std::string& folder, int slices, int size);
