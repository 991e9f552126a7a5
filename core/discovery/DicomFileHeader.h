#pragma once

#include "dicom/ImageLayout.h"
#include "volume/SlicePlacement.h"

#include <cstdint>
#include <string>
#include <vector>

// What series discovery reads of one file: the attributes that tell which series it belongs
// to and where its image lies. Only the header is read, never the pixel data.
struct DicomFileHeader {
    std::string seriesUid;       // (0020,000E); empty when missing
    std::string studyUid;        // (0020,000D)
    std::string seriesNumber;    // (0020,0011), as written
    std::string description;     // Series Description (0008,103E)
    std::string modality;        // (0008,0060)
    std::string patientName;     // (0010,0010)
    std::string studyDate;       // (0008,0020)
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t numberOfFrames = 0;  // 0 when missing
    int32_t acquisitionNumber = 0;
    int32_t echoNumber = 0;
    double pixelSpacing[2] = {-1.0, -1.0};  // row spacing, column spacing (mm); -1 where missing
    SlicePlacement placement;
    bool mosaic = false;  // Image Type names MOSAIC (Siemens: slices tiled into one image)
    // A multi-frame or mosaic file's images (ReadImageLayout), with columns and rows those of
    // one image; empty for a single image, and when the images cannot be laid out.
    std::vector<PlacedImage> images;

    bool HoldsImages() const { return numberOfFrames > 1 || mosaic; }
};

// What a file turned out to be.
enum class DicomFileKind {
    Image,       // a DICOM image: Rows and Columns above 0
    Directory,   // a DICOMDIR (Media Storage Directory)
    NotAnImage,  // DICOM without an image (a report, a presentation state), or not DICOM at all
};

// Reads path's header (up to the pixel data) after the reader's first look at it
// (ScreenSliceFile). The toolkit's log lines are dropped: the load prints them when it reads
// the file. Safe to call on several threads at once.
DicomFileKind ReadDicomFileHeader(const std::string& path, DicomFileHeader& header);
