#pragma once

#include "decoding/ImageShape.h"
#include "volume/ValueRange.h"

#include <cstdint>
#include <memory>
#include <string>

class DcmDataset;
class DcmFileFormat;
class DcmItem;
class DcmTagKey;
class HeaderValues;
class PositionedFile;

// The image attributes the loader checks and places a slice by, as it reads them: every
// integer by Integer's rules (0 when missing or not one), Pixel Spacing ([0] row spacing,
// vertical; [1] column spacing; mm) and Image Position (Patient) (x, y, z of the first pixel's
// centre, mm), each value -1.0 where it cannot be read.
struct SliceAttributes {
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t numberOfFrames = 0;
    int32_t bitsAllocated = 0;
    int32_t bitsStored = 0;
    int32_t pixelRepresentation = 0;  // 0 unsigned samples, anything else two's complement
    int32_t samplesPerPixel = 0;
    double pixelSpacing[2] = {0.0, 0.0};
    double imagePosition[3] = {0.0, 0.0, 0.0};
};

// Reads them in the order the loader always has (what it says of an attribute that is not an
// integer comes in that order): Columns, Rows, Number of Frames, Bits Stored, Bits Allocated,
// High Bit, Samples per Pixel, Planar Configuration, Pixel Representation, Lossy Image
// Compression, then Pixel Spacing and Image Position.
SliceAttributes ReadSliceAttributes(HeaderValues& values);

// One opened DICOM file: the image attributes the loader checks and places a slice by,
// and its grey pixel data (8 or 16 bits allocated) converted to floats. Lives for the handling of one file.
// A file that failed to open shows as a null dataset with every field 0, after the line
// "cannot open the file!!!". Before DCMTK reads the file, ScreenSliceFile refuses (with that
// line) what is not a regular file and what is plainly not DICOM, and what nests sequences
// deeper than kMaxSequenceNesting (with "sequences nested deeper than 64 levels\n" first).
struct TDicomSlice : SliceAttributes {
    // The file it was read from, open while the slice lives: what is read of it later is read
    // from the same file, whatever happens to the path meanwhile.
    std::shared_ptr<const PositionedFile> source;
    std::unique_ptr<DcmFileFormat> fileFormat;
    DcmDataset* dataset = nullptr;  // owned by fileFormat

    explicit TDicomSlice(const std::string& path);
    // The same from a file opened already (kept open since its header was read): what it holds
    // now is read, without opening it again.
    explicit TDicomSlice(std::shared_ptr<const PositionedFile> opened);
    ~TDicomSlice();
    TDicomSlice(const TDicomSlice&) = delete;
    TDicomSlice& operator=(const TDicomSlice&) = delete;

    // The image attributes the decoders and the size checks read.
    ImageShape shape() const
    {
        return {columns, rows, numberOfFrames, bitsAllocated, pixelRepresentation, samplesPerPixel};
    }

    // Writes columns * rows floats to out (stored values, no rescale) and returns true.
    // 16-bit samples are the whole words, two's complement when signed; 8-bit samples are
    // the bytes, and signed ones take their sign from bit Bits Stored - 1 (bit 7 when Bits
    // Stored is missing or not 1 to 8).
    // Compressed Pixel Data (RLE, JPEG, JPEG-LS, JPEG 2000) is decoded first, frame 1 only,
    // into a buffer of this call's own: the values are those of the uncompressed twin.
    // Returns false with one console line, out untouched, when the file is not open, is
    // neither 8 nor 16 bits allocated, or its Pixel Data is missing, short, or compressed in
    // a way that cannot be decoded (unknown syntax, colour, a corrupt stream).
    // When range is given it is widened by every value written, in the same pass.
    // Throws std::bad_alloc when the memory to read or decode the pixel data cannot be had
    // (so does opening a file, the constructor): that is no fault of the file.
    bool ReadPixels(float* out, ValueRange* range = nullptr) const;

    // The same for frame (from 0) of a multi-frame file: ReadPixels reads frame 0. Uncompressed,
    // frame k's values follow k whole frames; compressed, ReadFrameStream finds its fragments.
    bool ReadFrame(int32_t frame, float* out, ValueRange* range = nullptr) const;

private:
    bool ReadBytePixels(int32_t frame, float* out, ValueRange* range) const;
};

// Reads one integer attribute of item whatever its value representation; one stored as bare
// bytes (UN, OB, OW) is read as its dictionary VR says (ReadUntypedInteger), in the byte order
// the file stored it (bigEndian or not). Returns false, value untouched, when it is missing,
// empty or not an integer (the last prints "<name> is not integer value").
bool GetIntValue(DcmItem& item, bool bigEndian, const DcmTagKey& key, int32_t& value);

// The same for a top-level attribute of dataset, in the byte order it was read in.
bool GetIntValue(DcmDataset* dataset, const DcmTagKey& key, int32_t& value);
