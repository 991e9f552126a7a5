/*
 * Lists a series' images and reads their values with one file held open at a time. Read gets its
 * file from Open, which reuses the held one when the image lies in it and otherwise replaces it.
 * The held file, its index and the ImageReader built on it are set and cleared together.
 */
#include "series/SeriesImages.h"

#include "dicom/ImageReader.h"
#include "dicom/TDicomSlice.h"

#include <utility>

std::vector<ImageRef> ImagesOf(const SliceFiles& files)
{
    std::vector<ImageRef> images;
    // Listed images all point at file 0: {2, 0} gives {0, 2}, {0, 0}, while two single-image files
    // give {0, 0}, {1, 0}.
    if (!files.images.empty()) {
        for (const int32_t image : files.images)
            images.push_back(ImageRef{0, image});
        return images;
    }
    for (size_t file = 0; file < files.names.size(); ++file)
        images.push_back(ImageRef{static_cast<int32_t>(file), 0});
    return images;
}

std::unique_ptr<const TDicomSlice> OpenImageFile(const std::string& path, const ImageHeader& header)
{
    if (header.opened)
        return std::make_unique<const TDicomSlice>(header.opened);
    return std::make_unique<const TDicomSlice>(path);
}

SeriesImageReader::SeriesImageReader(const SliceFiles& files, bool fresh) : files_(&files), fresh_(fresh) {}
// Defined here, where ImageReader and TDicomSlice are complete types, as the unique_ptr members
// need to delete them.
SeriesImageReader::~SeriesImageReader() = default;
SeriesImageReader::SeriesImageReader(SeriesImageReader&&) noexcept = default;
SeriesImageReader& SeriesImageReader::operator=(SeriesImageReader&&) noexcept = default;

std::string SeriesImageReader::PathOf(ImageRef image) const
{
    return files_->folder + "/" + files_->names[static_cast<size_t>(image.file)];
}

const TDicomSlice& SeriesImageReader::Open(ImageRef image)
{
    if (heldFile_ != image.file || !held_) {
        // Emptied first, so that when opening throws, heldFile_ is -1 and the next call opens
        // afresh.
        LetGo();
        const ImageHeader& header = *files_->headers[static_cast<size_t>(image.file)];
        Hold(image.file, fresh_ ? std::make_unique<const TDicomSlice>(PathOf(image)) : OpenImageFile(PathOf(image), header));
    }
    return *held_;
}

void SeriesImageReader::Adopt(ImageRef image, std::unique_ptr<const TDicomSlice> opened)
{
    LetGo();
    Hold(image.file, std::move(opened));
}

bool SeriesImageReader::Read(ImageRef image, float* out, ValueRange& range)
{
    const TDicomSlice& file = Open(image);
    const ImageHeader& header = *files_->headers[static_cast<size_t>(image.file)];
    // A file changed since its header was read would write another count of values; images
    // of a file that cannot be laid out cannot be found in it.
    const bool asItsHeaderSays = file.columns == header.columns && file.rows == header.rows &&
                                 file.numberOfFrames == header.numberOfFrames &&
                                 (files_->images.empty() || !header.layout.images.empty());
    const bool read = asItsHeaderSays && reader_->Read(image.image, out, range);
    // A file of one image is done with; one of several is kept for its next image.
    if (files_->images.empty())
        LetGo();
    return read;
}

void SeriesImageReader::Hold(int32_t file, std::unique_ptr<const TDicomSlice> opened)
{
    // The file must be in place before the reader, which is built on *held_ and the header's
    // layout.
    held_ = std::move(opened);
    heldFile_ = file;
    reader_ = std::make_unique<ImageReader>(*held_, files_->headers[static_cast<size_t>(file)]->layout);
}

void SeriesImageReader::LetGo()
{
    // The reader goes before the file it was built on.
    reader_.reset();
    held_.reset();
    heldFile_ = -1;
}
