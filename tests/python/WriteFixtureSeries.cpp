// quarnel_python_fixtures FOLDER: writes the series the Python module's tests read, each in a
// folder of FOLDER, with the slice writer the C++ tests use. Each voxel's stored value tells
// where it is: 100 z + 10 y + x - 300 (signed 16-bit).
//   cubic/         6 x 5 x 4, 1.5 mm every way, oblique (rotated 30 degrees about z), placed
//                  away from the origin, Rescale Slope 2 and Intercept -1024
//   anisotropic/   6 x 5 x 4, 0.5 x 0.75 x 2 mm, axial, stacked against the normal
//   mixed-rescale/ 4 x 3 x 3, axial, the third slice with another Rescale Intercept
//   two-series/    two series (other Series Instance UIDs) of 4 x 3 x 3 in one folder tree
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
        for (int y = 0; y < shape.rows; ++y)
            for (int x = 0; x < shape.columns; ++x)
                fields.pixels.push_back(static_cast<uint16_t>(static_cast<int16_t>(100 * z + 10 * y + x - 300)));
        const std::string path = folder + "/" + std::to_string(z + 1) + ".dcm";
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
    const bool written = Write(root + "/cubic", cubic) && Write(root + "/anisotropic", anisotropic) &&
                         Write(root + "/mixed-rescale", mixed) && Write(root + "/two-series/a", first) &&
                         Write(root + "/two-series/b", second);
    return written ? 0 : 1;
}
