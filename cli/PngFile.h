#pragma once

#include <cstdint>
#include <string>

// Writes a side x side picture of 4-byte pixels (blue, green, red, unused; rows top first)
// as an 8-bit RGB PNG through an OutputFile: an existing file is replaced only by a complete
// picture. Returns an empty string on success, else what went wrong.
std::string WritePictureAsPng(const std::string& path, const uint8_t* picture, int side);
