#pragma once

#include "series/SliceFiles.h"
#include "volume/ValueRange.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ImageReader;
struct TDicomSlice;

// One image of a series: the file that holds it (an index into SliceFiles::names) and which of
// the file's images it is (0 for a file of one image).
struct ImageRef {
    int32_t file = 0;
    int32_t image = 0;

    bool operator==(const ImageRef& other) const { return file == other.file && image == other.image; }
};

// A series' images in its files' order: one per file, or, for a series held by one
// multi-image file, the frames or tiles its SliceFiles::images lists.
std::vector<ImageRef> ImagesOf(const SliceFiles& files);

// The file at path whose header is header, opened to read its pixels: through the descriptor
// its header kept (ImageHeader::opened), else opened again. Throws std::bad_alloc when its
// memory cannot be had.
std::unique_ptr<const TDicomSlice> OpenImageFile(const std::string& path, const ImageHeader& header);

// Reads images of a series, one after another on one thread, the one way whatever holds them:
// a file of one image through the toolkit, a frame or a tile of a multi-image file as its
// header's layout places it. A file of several images stays open once one of them is read, so
// that its next one is read without opening and parsing it again (a mosaic is decoded once); a
// file of one image is let go once read.
class SeriesImageReader {
public:
    // files (with a header for each name) must outlive the reader. fresh: every file is opened
    // anew by its path, never through the descriptor its header kept (which holds the bytes it
    // read when it was opened): what reads a file again to see whether it changed.
    explicit SeriesImageReader(const SliceFiles& files, bool fresh = false);
    ~SeriesImageReader();
    SeriesImageReader(SeriesImageReader&&) noexcept;
    SeriesImageReader& operator=(SeriesImageReader&&) noexcept;

    std::string PathOf(ImageRef image) const;
    // The file of image, opened unless it is the one held (opening prints what the toolkit
    // says). Throws std::bad_alloc when its memory cannot be had.
    const TDicomSlice& Open(ImageRef image);
    // Holds opened as the file of image, so that reading it does not open it again.
    void Adopt(ImageRef image, std::unique_ptr<const TDicomSlice> opened);
    // Writes image's values (stored, no rescale) to out, its file opened as Open does, and
    // widens range by them: its header's imageColumns x imageRows. False, with the reader's
    // console line, when they cannot be read, and when the file no longer has the size its
    // header says.
    bool Read(ImageRef image, float* out, ValueRange& range);

private:
    void Hold(int32_t file, std::unique_ptr<const TDicomSlice> opened);
    void LetGo();

    const SliceFiles* files_;
    bool fresh_ = false;
    int32_t heldFile_ = -1;
    std::unique_ptr<const TDicomSlice> held_;
    std::unique_ptr<ImageReader> reader_;
};
