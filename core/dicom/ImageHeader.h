#pragma once

#include "dicom/AcquisitionFields.h"
#include "dicom/ImageLayout.h"
#include "dicom/SliceFingerprint.h"
#include "volume/SlicePlacement.h"
#include "volume/StoredWords.h"
#include "volume/SeriesAttributes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class PositionedFile;
struct TDicomSlice;

// What a file turned out to be.
enum class ImageFileKind {
    Image,       // a DICOM image: Rows and Columns above 0
    Directory,   // a DICOMDIR (Media Storage Directory)
    NotAnImage,  // DICOM without an image (a report, a presentation state), not DICOM at all, unreadable
};

// Everything the program reads of one file before its pixels: what tells its series apart,
// its size and where it lies, what its stored values mean, where it keeps its words, and the
// console text opening it printed (the reader's and DCMTK's), to be printed where a load on
// one thread would have printed it. Read once per file (ReadImageHeader) by whoever meets the
// file first, and handed on: discovery, the loader's checks and the scan read the same record.
// Every integer is read whatever its VR (GetIntValue: one stored as UN is read as its
// dictionary VR says), every decimal as a finite first value or not at all.
struct ImageHeader {
    ImageFileKind kind = ImageFileKind::NotAnImage;
    std::string openingText;

    // Identity and grouping.
    std::pair<uint64_t, uint64_t> file{0, 0};  // the file's device and inode; 0, 0 when it could not be opened
    std::string sopInstanceUid;                // (0008,0018); empty when missing
    std::string seriesUid;     // (0020,000E); empty when missing
    std::string studyUid;      // (0020,000D)
    std::string seriesNumber;  // (0020,0011), as written
    std::string description;   // Series Description (0008,103E), every value as written, in UTF-8
    std::string modality;      // (0008,0060)
    std::string patientName;   // (0010,0010), in UTF-8
    std::string studyDate;     // (0008,0020)
    std::string imageType;     // Image Type (0008,0008), every value as written ("ORIGINAL\\PRIMARY\\AXIAL")
    int32_t echoNumber = 0;         // 0 when missing
    int32_t acquisitionNumber = 0;  // 0 when missing
    // What tells the volumes of a run apart where they repeat the same positions.
    int32_t temporalPosition = 0;   // Temporal Position Identifier (0020,0100); 0 when missing
    double diffusionBValue = -1.0;  // (0018,9087); -1 when missing or not finite
    bool hasDiffusionDirection = false;
    double diffusionDirection[3] = {0.0, 0.0, 0.0};  // (0018,9089)
    bool mosaic = false;            // imageType names MOSAIC (Siemens: slices tiled into one image)

    // Size and placement, as the loader reads them.
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t numberOfFrames = 0;                 // 0 when missing
    double pixelSpacing[2] = {0.0, 0.0};        // row spacing, column spacing (mm); -1.0 where unreadable
    double imagePosition[3] = {0.0, 0.0, 0.0};  // mm; -1.0 where unreadable
    SlicePlacement placement;                   // the values read, for ordering and grouping
    // What says how far apart slices lie where positions cannot (one slice, frames without
    // positions): (0018,0088) and (0018,0050), each its first value above 0, else 0.
    double spacingBetweenSlices = 0.0;
    double sliceThickness = 0.0;
    // A multi-frame or mosaic file's images as ReadImageLayout lays them out, what reading
    // them needs; kind Single with no images for a single image, and when the images cannot be
    // laid out (layoutProblem then says why). imageColumns and imageRows are the size of one
    // image: a tile's for a mosaic, the file's own where there is no layout.
    ImageLayout layout;
    std::string layoutProblem;
    int32_t imageColumns = 0;
    int32_t imageRows = 0;

    // What reading the file's values learns besides them, so that a scan can read the words the
    // file keeps as they are without opening it with the toolkit again: what the file says of
    // its series and values and the text reading that said, where its words lie, and the
    // file's size and modification time (checksum 0), which must not have changed by then.
    SeriesAttributes attributes;
    std::string attributesText;
    StoredWords words;
    SliceFingerprint fingerprint;
    bool compressed = false;  // Pixel Data encapsulated (RLE, JPEG, ...), as its transfer syntax says
    AcquisitionFields acquisition;  // what the sidecar of an export says (ReadAcquisitionFields)
    // The image file itself, kept open (KeepOpen) so that its pixels are read without opening
    // it again; null beyond the budget of kept files, or when it is no image.
    std::shared_ptr<const PositionedFile> opened;

    bool HoldsImages() const { return numberOfFrames > 1 || mosaic; }
};

// Headers already read, by the path they were read from: what one room read is handed on.
using HeadersByPath = std::unordered_map<std::string, std::shared_ptr<const ImageHeader>>;

// Whether reading a header keeps an image's file open for its pixels (KeepOpen), or closes it
// on the reading thread: a reader that only lists series reads no pixels, and closing ten
// thousand files one after another at its end took it longer than reading them on every core.
enum class KeepFile { Open, Closed };

// Opens path as the loader opens a slice (a TDicomSlice), capturing its console text, and
// reads its header. Pixel Data is not read. A file that cannot be opened gives kind NotAnImage,
// zeros, no position and the text that said so. Safe to call on several threads at once.
ImageHeader ReadImageHeader(const std::string& path, KeepFile keep = KeepFile::Open);

// What file (opened) says of its series and its stored values: Modality, Series Description
// (first value, in UTF-8), Rescale Slope and Intercept (both read and finite, else none; one
// written but not a finite number is rescaleUnreadable), Window Center
// and Width (their first values, both read and finite, else none), and its Image Position /
// Orientation (Patient) as first, Bits Allocated and Pixel Representation. second,
// placements and rescaleUniform are the series' to set.
SeriesAttributes ReadSeriesAttributes(const TDicomSlice& file);
