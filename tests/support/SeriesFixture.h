#pragma once

#include "synth/DicomSliceWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes spec to folder/name and fails the current test if that does not work.
void WriteSlice(const std::string& folder, const std::string& name, const DicomSliceSpec& spec);

// A series of signed 16-bit slices named 1.dcm, 2.dcm, ...: slice k holds values[k]
// (columns * rows words each) at z = k * pitchZ, with the given spacing ("row\\column").
void WriteSeries(const std::string& folder, int columns, int rows, const std::vector<std::vector<int16_t>>& values,
                 const std::string& pixelSpacing = "0.5\\0.5", double pitchZ = 1.0,
                 DicomEncoding encoding = DicomEncoding::ExplicitLittle);
