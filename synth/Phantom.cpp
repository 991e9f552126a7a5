/*
 * Computes a synthetic volume voxel by voxel and writes it one slice file at a time.
 * WritePhantomSeries maps each voxel centre to coordinates between -1 and 1, PhantomValue gives
 * the value there, and WriteDicomSlice saves the finished slice. The study, series and frame UIDs
 * are made once before the loop, so all slices share them.
 */
#include "Phantom.h"

#include "DicomSliceWriter.h"

#include <dcmtk/dcmdata/dcuid.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
// Centre and radius are in normalised units, so a sphere is round in millimetres only when the
// volume is as long as it is wide.
struct Sphere {
    double x, y, z, radius;
    int16_t value;
};

const Sphere kSpheres[] = {
    {0.35, 0.0, 0.0, 0.25, 1000},   // bone
    {-0.35, 0.1, 0.1, 0.3, -700},   // lung
    {0.0, -0.4, -0.3, 0.15, 300},   // contrast
};

// Value at normalised coordinates in [-1, 1] on every axis.
int16_t PhantomValue(double u, double v, double w)
{
    const bool inBody = (u * u) / (0.85 * 0.85) + (v * v) / (0.7 * 0.7) <= 1.0 && w >= -0.95 && w <= 0.95;
    if (!inBody)
        return -1000;
    // The spheres do not overlap, so their order does not matter; if they did, the first would
    // win.
    for (const Sphere& sphere : kSpheres) {
        const double du = u - sphere.x, dv = v - sphere.y, dw = w - sphere.z;
        if (du * du + dv * dv + dw * dw <= sphere.radius * sphere.radius)
            return sphere.value;
    }
    // Inside the body v stays within -0.7 to 0.7, so the tissue runs from -2 to 82.
    return static_cast<int16_t>(40.0 + 60.0 * v);
}

std::string NewUid()
{
    char uid[100];
    return dcmGenerateUniqueIdentifier(uid, SITE_INSTANCE_UID_ROOT);
}
}  // namespace

Status WritePhantomSeries(const std::string& folder, int slices, int size)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return Status::Failure("cannot create " + folder + ": " + error.message());

    // What makes the files one series of one study in one frame of reference, in order, for
    // every reader (dcm2niix refuses slices without orientation or instance number); each slice
    // file gets its own SOP Instance UID from the writer.
    const std::string study = NewUid();
    const std::string series = NewUid();
    const std::string frameOfReference = NewUid();
    std::vector<uint16_t> words(static_cast<size_t>(size) * size);
    for (int k = 0; k < slices; ++k) {
        // The 0.5 takes the slice's middle: 4 slices give -0.75, -0.25, 0.25 and 0.75. With 40 the
        // first is at -0.975, outside the body, and holds only air.
        const double w = (k + 0.5) / slices * 2.0 - 1.0;
        for (int y = 0; y < size; ++y) {
            const double v = (y + 0.5) / size * 2.0 - 1.0;
            for (int x = 0; x < size; ++x) {
                const double u = (x + 0.5) / size * 2.0 - 1.0;
                // -1000 is stored as 64536; the default pixelRepresentation of 1 tells readers to
                // take it as signed.
                words[static_cast<size_t>(y) * size + x] = static_cast<uint16_t>(PhantomValue(u, v, w));
            }
        }
        DicomSliceFields fields;
        fields.columns = size;
        fields.rows = size;
        fields.pixelSpacing = "0.8\\0.8";
        char text[64];
        std::snprintf(text, sizeof text, "0\\0\\%.1f", k * 1.5);
        fields.imagePosition = text;
        fields.extra = {{0x0020, 0x000D, study},
                        {0x0020, 0x000E, series},
                        {0x0020, 0x0052, frameOfReference},
                        {0x0020, 0x1040, ""},
                        {0x0020, 0x0013, std::to_string(k + 1)},
                        {0x0020, 0x0037, "1\\0\\0\\0\\1\\0"},
                        {0x0008, 0x0070, "Quarnel"},
                        {0x0018, 0x1030, "phantom"}};
        fields.pixels = words;
        std::snprintf(text, sizeof text, "IM_%04d.dcm", k + 1);
        Status written = WriteDicomSlice(folder + "/" + text, fields);
        if (!written.ok())
            return written;
    }
    return Status::Ok();
}
