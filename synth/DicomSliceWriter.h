#pragma once

#include "report/Status.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How a slice file is encoded on disk. The compressed ones are encoded from the pixel words:
// RLE, JPEG and JPEG-LS by DCMTK's own encoders, JPEG 2000 by OpenJPEG.
enum class DicomEncoding {
    ExplicitLittle,      // Explicit VR Little Endian with file meta header
    ImplicitLittle,      // Implicit VR Little Endian with file meta header
    ExplicitBig,         // Explicit VR Big Endian with file meta header
    NoMetaHeader,        // a bare Implicit VR Little Endian dataset, no preamble, no meta header
    DeflatedLittle,      // Deflated Explicit VR Little Endian (1.2.840.10008.1.2.1.99)
    RleLossless,         // RLE Lossless (1.2.840.10008.1.2.5)
    JpegLossless,        // JPEG Lossless, process 14, predictor 6 (1.2.840.10008.1.2.4.57)
    JpegLosslessSV1,     // JPEG Lossless, process 14, selection value 1 (1.2.840.10008.1.2.4.70)
    JpegExtended12Bit,   // JPEG Extended, lossy at quality 90, at most 12 bits stored (1.2.840.10008.1.2.4.51)
    JpegBaseline,        // JPEG Baseline, lossy at quality 90, 8 bits (1.2.840.10008.1.2.4.50)
    JpegLsLossless,      // JPEG-LS Lossless (1.2.840.10008.1.2.4.80)
    JpegLsNearLossless,  // JPEG-LS near-lossless, NEAR 2, unsigned samples only (1.2.840.10008.1.2.4.81)
    Jpeg2000Lossless,    // JPEG 2000 Lossless Only (1.2.840.10008.1.2.4.90)
    Jpeg2000,            // JPEG 2000, lossy 9/7 at 10:1 (1.2.840.10008.1.2.4.91)
    JpegXl               // JPEG XL Lossless (1.2.840.10008.1.2.4.110) around a stub stream: no one decodes it
};

// An attribute written as a string through the data dictionary's VR, e.g. {0x0028, 0x2110, "00"},
// or, when unknownVr, as its text's bytes under VR UN (as a writer that did not know the tag).
struct ExtraAttribute {
    uint16_t group;
    uint16_t element;
    std::string value;
    bool unknownVr = false;
};

// One slice file. An empty optional leaves the attribute out of the file.
struct DicomSliceFields {
    std::optional<int> rows = 4;
    std::optional<int> columns = 4;
    std::optional<int> bitsAllocated = 16;
    std::optional<int> bitsStored;  // bitsAllocated when empty; High Bit is one less
    std::optional<int> pixelRepresentation = 1;
    std::optional<int> numberOfFrames;
    int samplesPerPixel = 1;  // 3 writes RGB, colour-by-pixel
    std::optional<std::string> pixelSpacing;   // DS text, e.g. "0.5\\0.7"
    std::optional<std::string> imagePosition;  // DS text, e.g. "0\\0\\-100"
    std::vector<ExtraAttribute> extra;
    // Pixel Data words in storage order (every frame, every sample); bytes when bitsAllocated
    // is 8. Left out when writePixelData is false. Empty writes rows * columns * samplesPerPixel
    // zero words.
    std::vector<uint16_t> pixels;
    bool writePixelData = true;
    DicomEncoding encoding = DicomEncoding::ExplicitLittle;

    // Compressed encodings only. editStream, when set, changes each frame's compressed stream
    // before it is split (the tests damage streams with it); each frame is then split into up
    // to fragmentsPerFrame fragments of even length (the last padded with a zero byte when the
    // stream's length is odd); the Basic Offset Table lists every frame's start, or stays
    // empty when offsetTable is false.
    std::function<void(std::vector<uint8_t>& stream)> editStream;
    int fragmentsPerFrame = 1;
    bool offsetTable = true;
};

// Writes fields to path; fails with what went wrong (an encoder's refusal among others).
Status WriteDicomSlice(const std::string& path, const DicomSliceFields& fields);
