#pragma once

#include "DicomSliceWriter.h"

#include <dcmtk/dcmdata/dcxfer.h>

#include <cstdint>
#include <vector>

class DcmDataset;

// Replaces the native Pixel Data of dataset, words (frames of rows x columns x samplesPerPixel
// words, as fields describe them), by its compressed form in fields.encoding, whose transfer syntax
// is syntax: encoded, each frame's stream edited, split into fragments and listed in the
// offset table as fields ask. DCMTK's encoders may add their own attributes on the way (a
// lossy encoder marks the image lossy and gives it a new SOP Instance UID).
Status EncapsulatePixelData(DcmDataset& dataset, const DicomSliceFields& fields, const std::vector<uint16_t>& words,
                            E_TransferSyntax syntax);
