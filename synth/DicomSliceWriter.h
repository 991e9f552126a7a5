#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a slice file is encoded on disk.
enum class DicomEncoding {
    ExplicitLittle,   // Explicit VR Little Endian with file meta header
    ImplicitLittle,   // Implicit VR Little Endian with file meta header
    ExplicitBig,      // Explicit VR Big Endian with file meta header
    NoMetaHeader,     // a bare Implicit VR Little Endian dataset, no preamble, no meta header
    Encapsulated      // JPEG Baseline transfer syntax: pixel data as fragments (not decodable)
};

// An attribute written as a string through the data dictionary's VR, e.g. {0x0028, 0x2110, "00"}.
struct ExtraAttribute {
    uint16_t group;
    uint16_t element;
    std::string value;
};

// One slice file. An empty optional leaves the attribute out of the file.
struct DicomSliceFields {
    std::optional<int> rows = 4;
    std::optional<int> columns = 4;
    std::optional<int> bitsAllocated = 16;
    std::optional<int> pixelRepresentation = 1;
    std::optional<int> numberOfFrames;
    std::optional<std::string> pixelSpacing;   // DS text, e.g. "0.5\\0.7"
    std::optional<std::string> imagePosition;  // DS text, e.g. "0\\0\\-100"
    std::vector<ExtraAttribute> extra;
    // Pixel Data words in storage order; bytes when bitsAllocated is 8. Left out when
    // writePixelData is false. Empty writes rows * columns zero words.
    std::vector<uint16_t> pixels;
    bool writePixelData = true;
    DicomEncoding encoding = DicomEncoding::ExplicitLittle;
};

// Writes fields to path. Returns an empty string on success, else what went wrong.
std::string WriteDicomSlice(const std::string& path, const DicomSliceFields& fields);
