#include "discovery/MiddleImage.h"

#include "report/ConsoleCapture.h"
#include "series/SeriesImages.h"

#include <new>
#include <utility>

namespace {
// Larger images are not read for a preview.
constexpr int64_t kMostPreviewValues = int64_t{1} << 25;

SeriesImage Read(const DiscoveredSeries& series)
{
    const std::vector<ImageRef> images = ImagesOf(series.files());
    if (images.empty())
        return SeriesImage();
    ImageRef middle = images[images.size() / 2];
    // Its file alone, with its header (read now when the series came without).
    const std::string& name = series.names[static_cast<size_t>(middle.file)];
    const std::shared_ptr<const ImageHeader> known =
        series.headers.size() == series.names.size() ? series.headers[static_cast<size_t>(middle.file)] : nullptr;
    // What the reader would print of a file that cannot be read is kept from the console.
    ConsoleCapture quiet;
    const SliceFiles files{series.folder, {name}, series.images,
                           {known ? known : std::make_shared<const ImageHeader>(
                                                ReadImageHeader(series.folder + "/" + name))}};
    middle.file = 0;
    const ImageHeader& header = *files.headers.front();
    const int32_t columns = header.imageColumns;
    const int32_t rows = header.imageRows;
    const int64_t count = int64_t{columns} * rows;
    if (columns <= 0 || rows <= 0 || count > kMostPreviewValues ||
        int64_t{header.columns} * header.rows > kMostPreviewValues)
        return SeriesImage();
    SeriesImage image;
    std::vector<float> values(static_cast<size_t>(count));
    if (!SeriesImageReader(files).Read(middle, values.data(), image.range))
        return SeriesImage();
    image.columns = columns;
    image.rows = rows;
    image.values = std::move(values);
    return image;
}
}  // namespace

SeriesImage ReadMiddleImage(const DiscoveredSeries& series)
{
    // Memory the values, the toolkit or a decoder cannot have leaves the series without a
    // preview: it can still be chosen.
    try {
        return Read(series);
    } catch (const std::bad_alloc&) {
        return SeriesImage();
    }
}
