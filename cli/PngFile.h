#pragma once

#include "report/Status.h"

#include <cstdint>
#include <string>

// Writes a side x side picture of 4-byte pixels (blue, green, red, unused; rows top first)
// as an 8-bit RGB PNG through an OutputFile: an existing file is replaced only by a complete
// picture. A failure (StatusCode::Failed) says what went wrong.
Status WritePictureAsPng(const std::string& path, const uint8_t* picture, int side);
