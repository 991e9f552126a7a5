/*
 * Formats a catalog of series as aligned columns or as JSON lines. The table is built in two
 * passes: all cells are collected as text first, since a column's width is known only when its
 * longest cell is, and then the lines are padded and joined. The JSON form takes its keys and
 * their order from SeriesFields. Both return text and print nothing.
 */
#include "SeriesTable.h"

#include "discovery/SeriesFields.h"
#include "report/JsonString.h"

#include <algorithm>
#include <vector>

namespace {
std::string Size(const DiscoveredSeries& series)
{
    return std::to_string(series.columns) + " x " + std::to_string(series.rows);
}

// Control characters would break the table's lines: shown as blanks.
std::string Printable(std::string text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, count as
    // less than 0x20 and be blanked.
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return text;
}
}  // namespace

std::string SeriesTable(const SeriesCatalog& catalog)
{
    // The headings are row 0, so they count towards the widths and rows.front() exists even for an
    // empty catalog. Every row added below must have as many cells as this one, because widths is
    // sized by it.
    std::vector<std::vector<std::string>> rows = {
        {"#", "series", "modality", "orientation", "size", "slices", "volumes", "image type", "description"}};
    for (const DiscoveredSeries& series : catalog.series)
        rows.push_back({std::to_string(series.index), Printable(series.number), Printable(series.modality),
                        series.orientation.empty() ? "-" : series.orientation, Size(series),
                        std::to_string(series.sliceCount()), std::to_string(series.volumeCount()),
                        series.imageType.empty() ? "-" : Printable(series.imageType), Printable(series.description)});
    std::vector<size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        for (size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    std::string table;
    for (const auto& row : rows) {
        std::string line;
        for (size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            // Two blanks separate the widest cell from the next column. Under "modality", 8 wide
            // if nothing is longer, "CT" gets 8 - 2 + 2 = 8 blanks.
            if (column + 1 < row.size())
                line += std::string(widths[column] - row[column].size() + 2, ' ');
        }
        // An empty description would otherwise leave the padding of the column before it at the
        // end of the line.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        table += "  " + line + "\n";
    }
    return table;
}

std::string SeriesJsonLines(const SeriesCatalog& catalog)
{
    std::string lines;
    for (const DiscoveredSeries& series : catalog.series) {
        std::string line;
        // An empty line marks the first field, which opens the object; later ones start with a
        // comma. SeriesFields must give at least one field, or the closing brace would stand
        // alone.
        for (const SeriesField& field : SeriesFields(series))
            line += (line.empty() ? "{\"" : ",\"") + field.key + "\":" +
                    (field.isNumber ? std::to_string(field.number) : JsonString(field.text));
        lines += line + "}\n";
    }
    return lines;
}
