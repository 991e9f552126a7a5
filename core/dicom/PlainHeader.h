#pragma once

#include "dicom/ImageHeader.h"

#include <memory>
#include <optional>

class PositionedFile;

// The header record of a file read from its element headers and values alone, without the
// toolkit's parse, which takes locks and allocations for every element: a listing of ten
// thousand small files spent most of its time there. It gives the record ReadImageHeader
// would give, field for field and text for text, for the files it can vouch for:
//   - a preamble and a file meta header (with its group length) naming Explicit or Implicit VR
//     Little Endian, and no directory;
//   - elements in ascending order, each with a standard VR (in Implicit VR, the one the data
//     dictionary gives, as the toolkit's reader takes it) and an even, defined length, or a
//     sequence of well-formed items no more than 8 levels deep; Pixel Data (OB or OW) last,
//     ending the file; all before it within the first MiB (the bytes read when the file was
//     opened, else as many more as the header takes);
//   - one image (no frames, no mosaic), no diffusion sequence;
//   - every value it is asked for in a form that leaves no doubt how the toolkit reads it (text
//     of a text VR without blanks around its values, integers of an integer VR, decimals in
//     DS or FD).
// For any other file nothing: the toolkit then reads it. Safe to call on several threads.
std::optional<ImageHeader> ReadPlainImageHeader(const std::shared_ptr<const PositionedFile>& file, KeepFile keep);
