#pragma once

#include "report/Status.h"

#include <cstdint>
#include <vector>

// Encodes one grey frame of columns x rows 16-bit words (storage order) as a bare JPEG 2000
// codestream with OpenJPEG, the form DICOM's JPEG 2000 syntaxes carry. The words hold
// bitsStored-bit samples (at most 16), two's complement when isSigned. Lossless uses the
// reversible 5/3 wavelet; lossy the irreversible 9/7 at a 10:1 rate.
Status EncodeJpeg2000(const uint16_t* words, int columns, int rows, int bitsStored, bool isSigned, bool lossless,
                      std::vector<uint8_t>& codestream);
