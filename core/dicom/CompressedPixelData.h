#pragma once

#include <optional>
#include <string>

// Whether the DICOM file at path holds its pixels compressed (encapsulated), as the transfer
// syntax of its meta header says; false for a bare dataset without a meta header, which is
// uncompressed. Nothing when the file is not one the slice reader would open. Reads the meta
// header only; the toolkit's log lines are dropped.
std::optional<bool> HoldsCompressedPixelData(const std::string& path);
