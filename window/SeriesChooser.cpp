/*
 * Turns a catalog of discovered series into rows for a choice dialog, each with a small grey
 * preview and its texts. SeriesChoiceTable walks the catalog as given and has MiddleSlicePicture
 * read one image per series, window it to its own range and scale it to the square. ChoiceOrder is
 * a separate step on a copy: to show that order, sort first, then look the chosen row up in the
 * same sorted catalog.
 */
#include "SeriesChooser.h"

#include "discovery/MiddleImage.h"

#include <algorithm>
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
        // Fetched anew for each row, because QImage pads its rows to a multiple of four bytes
        // while the values lie without gaps.
        uchar* line = grey.scanLine(y);
        for (int x = 0; x < image.columns; ++x) {
            const double value = image.values[static_cast<size_t>(y) * static_cast<size_t>(image.columns) + x];
            // With values from 100 to 300, 200 gives (200 - 100) * 255 / 200 = 127.5, rounded to
            // 128. A span of 0 must not reach the division.
            line[x] = span > 0.0 ? static_cast<uchar>(std::lround((value - range.lowest) * 255.0 / span)) : 0;
        }
    }
    return grey;
}

// A DICOM date (YYYYMMDD) as YYYY-MM-DD; any other text as it is.
std::string ShownDate(const std::string& date)
{
    // Only digits are checked, not the calendar: 99999999 comes out as 9999-99-99.
    const bool digits = date.size() == 8 && std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) : date;
}
}  // namespace

SeriesCatalog ChoiceOrder(const SeriesCatalog& catalog)
{
    // The catalog runs by Series Number already: kept within each patient's study.
    SeriesCatalog sorted = catalog;
    std::stable_sort(sorted.series.begin(), sorted.series.end(), [](const DiscoveredSeries& a, const DiscoveredSeries& b) {
        if (a.patientName != b.patientName)
            return a.patientName < b.patientName;
        // Compared as stored text: eight-digit dates fall in time order, and an empty date comes
        // first.
        return a.studyDate < b.studyDate;
    });
    return sorted;
}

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
    choices.headings = {"Middle slice", "Patient", "Study date", "Series", "Description", "Modality", "Orientation",
                        "Size", "Slices", "Volumes"};
    choices.pictureSide = kSeriesPictureSide;
    for (const DiscoveredSeries& series : catalog.series) {
        // The texts must follow the headings' order from "Patient" on, as the picture takes the
        // first column.
        choices.rows.push_back({MiddleSlicePicture(series),
                                {series.patientName, ShownDate(series.studyDate), series.number, series.description,
                                 series.modality, series.orientation,
                                 std::to_string(series.columns) + " x " + std::to_string(series.rows),
                                 std::to_string(series.sliceCount()), std::to_string(series.volumeCount())}});
    }
    return choices;
}
