#pragma once

#include "report/Status.h"

#include <cstdint>
#include <vector>

// Decodes one JPEG 2000 codestream (or a JP2 file, which some writers put in DICOM) with
// OpenJPEG into columns * rows 16-bit words, as the uncompressed file holds them: each
// sample's low 16 bits, so a signed sample comes out in two's complement.
// The stream must hold a single component of exactly columns x rows samples, without
// subsampling, at most 16 bits deep. OpenJPEG runs in strict mode: a truncated stream fails
// instead of giving a partial picture. words is written only when the result is Ok.
// Failures carry OpenJPEG's first error message, or what does not fit.
Status DecodeJpeg2000(const std::vector<uint8_t>& stream, int32_t columns, int32_t rows, uint16_t* words);
