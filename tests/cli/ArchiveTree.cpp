/*
 * Writes small DICOM series to disk as input for runs of the command-line program. A TreeSeries
 * describes one folder, Slice turns it into the fields of one image, and WriteTreeSeries writes
 * the files. The multi-frame series joins several Slice results into one file, and the unloadable
 * one is written normally before its declared size is changed.
 */
#include "tests/cli/ArchiveTree.h"

#include "tests/support/SeriesFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {
const int kSide = 8;

struct TreeSeries {
    std::string folder;
    int number;
    int slices;
    DicomEncoding encoding;
    // Maps a slice index counted from 0 to its file name.
    std::function<std::string(int k)> name;
};

DicomSliceFields Slice(const TreeSeries& series, int first)
{
    DicomSliceFields fields;
    fields.columns = kSide;
    fields.rows = kSide;
    fields.pixelSpacing = "0.5\\0.5";
    fields.encoding = series.encoding;
    fields.extra = {{0x0020, 0x0037, "1\\0\\0\\0\\1\\0"},
                    {0x0020, 0x000E, "1.2.826.0.1." + std::to_string(series.number)},
                    {0x0020, 0x0011, std::to_string(series.number)},
                    {0x0008, 0x103E, series.folder + " series"},
                    {0x0010, 0x0010, "Doe^Jane"},
                    {0x0008, 0x0020, "20260105"}};
    // Values differ by pixel, slice and series, so mixed-up data shows. Pixel 3 of slice 1 in
    // series 2 is 7 + 39 + 1000 = 1046.
    for (int i = 0; i < kSide * kSide; ++i)
        fields.pixels.push_back(static_cast<uint16_t>(first + 13 * i + 500 * series.number));
    return fields;
}

void WriteTreeSeries(const std::string& root, const TreeSeries& series)
{
    std::filesystem::create_directories(root + "/" + series.folder);
    for (int k = 0; k < series.slices; ++k) {
        DicomSliceFields fields = Slice(series, 7 * k);
        fields.imagePosition = "0\\0\\" + std::to_string(0.5 * k);
        WriteSlice(root + "/" + series.folder, series.name(k), fields);
    }
}

std::string Numbered(int k)
{
    return std::to_string(k + 1) + ".dcm";
}
}  // namespace

void WriteArchiveTree(const std::string& root, int extra)
{
    WriteTreeSeries(root, {"plain", 1, 5, DicomEncoding::ExplicitLittle, Numbered});
    WriteTreeSeries(root, {"jpeg", 2, 4, DicomEncoding::JpegLossless, Numbered});
    // Names that run against the positions: the slices are loaded in position order.
    WriteTreeSeries(root, {"uids", 3, 4, DicomEncoding::ImplicitLittle,
                           [](int k) { return "1.2.826.0.9." + std::to_string(9 - k); }});

    // The name function can be null because this series goes only through Slice, never through
    // WriteTreeSeries.
    const TreeSeries frames{"frames", 4, 1, DicomEncoding::ExplicitLittle, nullptr};
    DicomSliceFields multi = Slice(frames, 0);
    for (int f = 1; f < 3; ++f) {
        const DicomSliceFields frame = Slice(frames, 11 * f);
        multi.pixels.insert(multi.pixels.end(), frame.pixels.begin(), frame.pixels.end());
    }
    multi.numberOfFrames = 3;
    multi.imagePosition = "0\\0\\0";
    // The file has a single position, so the spacing between its frames is given here.
    multi.extra.push_back({0x0018, 0x0088, "0.5"});
    std::filesystem::create_directories(root + "/frames");
    WriteSlice(root + "/frames", "multi", multi);

    // Numbers start at 11, clear of the four fixed series. The series UID is built from the
    // number, so a repeated number would merge two series.
    for (int k = 1; k <= extra; ++k)
        WriteTreeSeries(root, {"extra-" + std::to_string(k), 10 + k, 6, DicomEncoding::ExplicitLittle, Numbered});
}

void WriteUnloadableSeries(const std::string& root, const std::string& folder)
{
    const TreeSeries series{folder, 99, 3, DicomEncoding::ExplicitLittle, Numbered};
    WriteTreeSeries(root, series);
    // Declares 16 x 16 pixels where the file holds 8 x 8.
    for (int k = 0; k < series.slices; ++k)
        DeclareSize(root + "/" + folder + "/" + Numbered(k), 2 * kSide, 2 * kSide);
}
