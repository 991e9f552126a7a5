// quarnel_python_fixtures FOLDER: writes the series the Python module's tests read, each in a
// folder of FOLDER, with the slice writer the C++ tests use. Each voxel's stored value tells
// where it is: 100 z + 10 y + x - 300 (signed 16-bit).
//   cubic/         6 x 5 x 4, 1.5 mm every way, oblique (rotated 30 degrees about z), placed
//                  away from the origin, Rescale Slope 2 and Intercept -1024
//   anisotropic/   6 x 5 x 4, 0.5 x 0.75 x 2 mm, axial, stacked against the normal
//   mixed-rescale/ 4 x 3 x 3, axial, the third slice with another Rescale Intercept
//   two-series/    two series (other Series Instance UIDs) of 4 x 3 x 3 in one folder tree
//   bold/          a run of 3 volumes (Acquisition Number 1 to 3, Repetition Time 2 s) of the
//                  cubic series' grid, MR, Rescale Slope 2 and Intercept -1024; volume v (from 0)
//                  stores 1000 v more
//   dwi/           a diffusion run of 3 volumes of 4 x 3 x 3, oblique: b 0, then 1000 along LPS
//                  (1, 0, 0) and (0, 0.6, 0.8)
//   large/         128 slices of 256 x 256, axial
#include "DicomSliceWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
struct SeriesShape {
    int columns;
    int rows;
    int slices;
    std::string spacing;           // "row\\column"
    double sliceStep[3];           // mm from one slice's position to the next
    double origin[3];              // the first slice's position
    std::string orientation;       // six cosines
    std::string uid;
    std::vector<std::string> intercepts;  // per slice; empty: no rescale
    std::string slope = "1";
    int volume = 0;                  // of a run, from 0: 1000 more in every stored value
    std::vector<ExtraAttribute> extra;  // written into every file too
    std::string prefix;                 // of the files' names, before the slice's number from 1
};

std::string Decimal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

bool Write(const std::string& folder, const SeriesShape& shape)
{
    std::filesystem::create_directories(folder);
    for (int z = 0; z < shape.slices; ++z) {
        DicomSliceFields fields;
        fields.columns = shape.columns;
        fields.rows = shape.rows;
        fields.pixelSpacing = shape.spacing;
        fields.imagePosition = Decimal(shape.origin[0] + z * shape.sliceStep[0]) + "\\" +
                               Decimal(shape.origin[1] + z * shape.sliceStep[1]) + "\\" +
                               Decimal(shape.origin[2] + z * shape.sliceStep[2]);
        fields.extra.push_back({0x0020, 0x0037, shape.orientation});
        fields.extra.push_back({0x0020, 0x000E, shape.uid});
        fields.extra.push_back({0x0008, 0x103E, "fixture " + shape.uid.substr(shape.uid.size() - 1)});
        if (!shape.intercepts.empty()) {
            fields.extra.push_back({0x0028, 0x1053, shape.slope});
            fields.extra.push_back({0x0028, 0x1052, shape.intercepts[static_cast<size_t>(z)]});
        }
        fields.extra.insert(fields.extra.end(), shape.extra.begin(), shape.extra.end());
        for (int y = 0; y < shape.rows; ++y)
            for (int x = 0; x < shape.columns; ++x)
                fields.pixels.push_back(
                    static_cast<uint16_t>(static_cast<int16_t>(1000 * shape.volume + 100 * z + 10 * y + x - 300)));
        const std::string path = folder + "/" + shape.prefix + std::to_string(z + 1) + ".dcm";
        const Status written = WriteDicomSlice(path, fields);
        if (!written.ok()) {
            std::fprintf(stderr, "quarnel_python_fixtures: %s: %s\n", path.c_str(), written.message().c_str());
            return false;
        }
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarnel_python_fixtures FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    const double c = std::cos(M_PI / 6.0);
    const double s = std::sin(M_PI / 6.0);
    const std::string rotated = Decimal(c) + "\\" + Decimal(s) + "\\0\\" + Decimal(-s) + "\\" + Decimal(c) + "\\0";
    const std::string axial = "1\\0\\0\\0\\1\\0";
    const SeriesShape cubic{6, 5, 4, "1.5\\1.5", {0, 0, 1.5}, {-20.25, 31.5, -7.0}, rotated, "1.2.826.0.1.3680043.9.7.1",
                            {"-1024", "-1024", "-1024", "-1024"}, "2"};
    const SeriesShape anisotropic{6, 5, 4, "0.75\\0.5", {0, 0, -2.0}, {4.0, -3.0, 50.0}, axial,
                                  "1.2.826.0.1.3680043.9.7.2", {}};
    const SeriesShape mixed{4, 3, 3, "1\\1", {0, 0, 1}, {0, 0, 0}, axial, "1.2.826.0.1.3680043.9.7.3",
                            {"0", "0", "-1000"}};
    const SeriesShape first{4, 3, 3, "1\\1", {0, 0, 1}, {0, 0, 0}, axial, "1.2.826.0.1.3680043.9.7.4", {}};
    const SeriesShape second{4, 3, 3, "1\\1", {0, 0, 1}, {0, 0, 10}, axial, "1.2.826.0.1.3680043.9.7.5", {}};
    bool written = Write(root + "/cubic", cubic) && Write(root + "/anisotropic", anisotropic) &&
                   Write(root + "/mixed-rescale", mixed) && Write(root + "/two-series/a", first) &&
                   Write(root + "/two-series/b", second);
    const char* gradients[][2] = {{"0", ""}, {"1000", "1\\0\\0"}, {"1000", "0\\0.6\\0.8"}};
    for (int volume = 0; volume < 3; ++volume) {
        SeriesShape bold = cubic;
        bold.uid = "1.2.826.0.1.3680043.9.7.6";
        bold.volume = volume;
        bold.prefix = "v" + std::to_string(volume + 1) + "_";
        bold.extra = {{0x0008, 0x0060, "MR"}, {0x0020, 0x0012, std::to_string(volume + 1)}, {0x0018, 0x0080, "2000"},
                      {0x0018, 0x0081, "30"}, {0x0018, 0x1314, "90"}};
        SeriesShape dwi{4, 3, 3, "1\\1", {0, 0, 2}, {10, -5, 3}, rotated, "1.2.826.0.1.3680043.9.7.7", {}};
        dwi.volume = volume;
        dwi.prefix = "v" + std::to_string(volume + 1) + "_";
        dwi.extra = {{0x0008, 0x0060, "MR"}, {0x0020, 0x0012, std::to_string(volume + 1)},
                     {0x0018, 0x9087, gradients[volume][0]}};
        if (*gradients[volume][1] != '\0')
            dwi.extra.push_back({0x0018, 0x9089, gradients[volume][1]});
        written = written && Write(root + "/bold", bold) && Write(root + "/dwi", dwi);
    }
    const SeriesShape large{256, 256, 128, "1\\1", {0, 0, 1}, {0, 0, 0}, axial, "1.2.826.0.1.3680043.9.7.8", {}};
    return written && Write(root + "/large", large) ? 0 : 1;
}
