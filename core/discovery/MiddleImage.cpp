#include "discovery/MiddleImage.h"

#include "dicom/ImageLayout.h"
#include "dicom/ImageReader.h"
#include "dicom/TDicomSlice.h"
#include "report/ConsoleCapture.h"

#include <new>
#include <utility>

namespace {
// Larger images are not read for a preview.
constexpr int64_t kMostPreviewValues = int64_t{1} << 25;

SeriesImage Read(const DiscoveredSeries& series)
{
    SeriesImage image;
    if (series.names.empty())
        return image;
    // What the reader would print of a file that cannot be read is kept from the console.
    ConsoleCapture quiet;
    const TDicomSlice slice(series.folder + "/" + series.names[series.names.size() / 2]);
    const bool images = !series.images.empty();
    ImageLayout layout;
    if (images && (slice.dataset == nullptr || !ReadImageLayout(*slice.dataset, layout).ok()))
        return image;
    const int32_t columns = images ? layout.columns : slice.columns;
    const int32_t rows = images ? layout.rows : slice.rows;
    const int64_t count = int64_t{columns} * rows;
    if (columns <= 0 || rows <= 0 || count > kMostPreviewValues ||
        int64_t{slice.columns} * slice.rows > kMostPreviewValues)
        return image;
    std::vector<float> values(static_cast<size_t>(count));
    const bool read = images ? ImageReader(slice, layout).Read(series.images[series.images.size() / 2], values.data(),
                                                                image.range)
                             : slice.ReadPixels(values.data(), &image.range);
    if (!read)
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
