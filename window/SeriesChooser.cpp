#include "SeriesChooser.h"

#include "dicom/ImageLayout.h"
#include "dicom/ImageReader.h"
#include "dicom/TDicomSlice.h"
#include "report/ConsoleCapture.h"
#include "volume/ValueRange.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace {
// Larger slices are not read for a preview: they show no picture.
constexpr int64_t kMostPictureValues = int64_t{1} << 25;

// The slice's values as grey levels, its minimum black and its maximum white.
QImage Windowed(const std::vector<float>& values, int columns, int rows, const ValueRange& range)
{
    QImage grey(columns, rows, QImage::Format_Grayscale8);
    const double span = static_cast<double>(range.highest) - static_cast<double>(range.lowest);
    for (int y = 0; y < rows; ++y) {
        uchar* line = grey.scanLine(y);
        for (int x = 0; x < columns; ++x) {
            const double value = values[static_cast<size_t>(y) * static_cast<size_t>(columns) + x];
            line[x] = span > 0.0 ? static_cast<uchar>(std::lround((value - range.lowest) * 255.0 / span)) : 0;
        }
    }
    return grey;
}

QImage ReadMiddleSlicePicture(const DiscoveredSeries& series, int side)
{
    if (series.names.empty())
        return {};
    // What the reader would print of a file that cannot be read is kept from the console.
    ConsoleCapture quiet;
    const TDicomSlice slice(series.folder + "/" + series.names[series.names.size() / 2]);
    // A series held by one multi-frame or mosaic file shows its middle frame or tile.
    const bool images = !series.images.empty();
    ImageLayout layout;
    if (images && (slice.dataset == nullptr || !ReadImageLayout(*slice.dataset, layout).ok()))
        return {};
    const int columns = images ? layout.columns : slice.columns;
    const int rows = images ? layout.rows : slice.rows;
    const int64_t count = int64_t{columns} * rows;
    if (columns <= 0 || rows <= 0 || count > kMostPictureValues ||
        int64_t{slice.columns} * slice.rows > kMostPictureValues)
        return {};
    std::vector<float> values(static_cast<size_t>(count));
    ValueRange range;
    const bool read = images ? ImageReader(slice, layout).Read(series.images[series.images.size() / 2], values.data(),
                                                                range)
                             : slice.ReadPixels(values.data(), &range);
    if (!read)
        return {};
    return Windowed(values, columns, rows, range).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
}  // namespace

QImage MiddleSlicePicture(const DiscoveredSeries& series, int side)
{
    // Memory the picture's buffer, the toolkit or a decoder cannot have leaves the row without
    // a picture: the series can still be chosen.
    try {
        return ReadMiddleSlicePicture(series, side);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

ChoiceTable SeriesChoiceTable(const SeriesCatalog& catalog, const std::string& question)
{
    ChoiceTable choices;
    choices.question = question;
    choices.headings = {"Middle slice", "Description", "Modality", "Orientation", "Size", "Slices"};
    choices.pictureSide = kSeriesPictureSide;
    for (const DiscoveredSeries& series : catalog.series) {
        choices.rows.push_back({MiddleSlicePicture(series),
                                {series.description, series.modality, series.orientation,
                                 std::to_string(series.columns) + " x " + std::to_string(series.rows),
                                 std::to_string(series.sliceCount())}});
    }
    return choices;
}
