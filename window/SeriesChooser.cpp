#include "SeriesChooser.h"

#include "discovery/MiddleImage.h"

#include <cmath>
#include <cstdint>

namespace {
// The image's values as grey levels, its minimum black and its maximum white.
QImage Windowed(const SeriesImage& image)
{
    QImage grey(image.columns, image.rows, QImage::Format_Grayscale8);
    const ValueRange& range = image.range;
    const double span = static_cast<double>(range.highest) - static_cast<double>(range.lowest);
    for (int y = 0; y < image.rows; ++y) {
        uchar* line = grey.scanLine(y);
        for (int x = 0; x < image.columns; ++x) {
            const double value = image.values[static_cast<size_t>(y) * static_cast<size_t>(image.columns) + x];
            line[x] = span > 0.0 ? static_cast<uchar>(std::lround((value - range.lowest) * 255.0 / span)) : 0;
        }
    }
    return grey;
}
}  // namespace

QImage MiddleSlicePicture(const DiscoveredSeries& series, int side)
{
    const SeriesImage image = ReadMiddleImage(series);
    if (image.values.empty())
        return {};
    return Windowed(image).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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
