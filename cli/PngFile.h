#pragma once

#include "report/Status.h"

#include <cstdint>
#include <string>

// Writes a side x side picture of 4-byte pixels (blue, green, red, unused; rows top first)
// as an 8-bit RGB PNG. A failure (StatusCode::Failed) says what went wrong; a file that could
// not be written completely is removed.
Status WritePictureAsPng(const std::string& path, const uint8_t* picture, int side);
